# SPDX-FileCopyrightText: The Kovrane developers
# SPDX-License-Identifier: GPL-3.0-or-later
"""Launchers closed again and again, one after another on a compositor: each run
judged by how it ended (outcome()), the runs counted or reported as a whole.
tests/wayland/closestorm.py runs them on sway (Storm), tests/desktops/desktop.py
under each desktop's Wayland compositor, bench/waylandprobe.py counts them."""

import os
import shutil
import statistics
import subprocess
import sys
import time
from concurrent.futures import ThreadPoolExecutor
from pathlib import Path

from harness.processes import Failure
from harness.sway import AS_NOBODY, Session, SwayIpc

EXIT_LIMIT = 5  # seconds from the close to the exit
MAP_LIMIT = 15  # seconds from the start to the window in the compositor's tree
KEYS = ["-k", "Tab"] * 3


class Storm:
    """A compositor of its own, and programs started and closed on it, one at a time."""

    def __init__(self, scratch, processes, kovrane):
        scratch.mkdir(mode=0o755)  # for nobody
        self.scratch = scratch
        self.processes = processes
        self.session = Session(scratch, processes)
        self.session.start_compositor(".*")  # every window floats, at the size it asks
        self.ipc = SwayIpc(self.session.env["SWAYSOCK"])
        self.bin = self.session.folder("bin")
        self.kovrane = self.install(kovrane)
        self.work = self.session.folder("work")
        self.runs = 0

    def install(self, program):
        """A copy of the program that nobody can run, wherever the build tree is."""
        copy = self.bin / Path(program).name
        shutil.copy(program, copy)
        shutil.chown(copy, "nobody", "nogroup")
        return str(copy)

    def start(self, program):
        """The program started as nobody, its standard error kept in a file: (process, file)."""
        self.runs += 1
        stderr_path = self.scratch / f"run-{self.runs}.stderr"
        with open(stderr_path, "w") as stderr:
            process = self.processes.start(
                AS_NOBODY + [program], cwd=self.work, stdout=subprocess.DEVNULL,
                stderr=stderr, env=dict(self.session.env, XDG_SESSION_TYPE="wayland"))
        return process, stderr_path

    def close(self, process, stderr_path):
        """Closes the window as its close box does: (what, details, close to exit s)."""
        closed = time.monotonic()
        self.ipc.command(f"[pid={process.pid}] kill")
        return outcome(process, stderr_path.read_text, closed)

    def run_once(self):
        """Starts one launcher, types into it, closes it: (what, details, close to exit s)."""
        process, stderr_path = self.start(self.kovrane)
        deadline = time.monotonic() + MAP_LIMIT
        while not self.ipc.mapped(process.pid):
            if process.poll() is not None:
                return ("ended early", f"status {process.returncode} before its window "
                        f"mapped: {stderr_path.read_text().strip()}", None)
            if time.monotonic() > deadline:
                return ("never mapped", f"no window {MAP_LIMIT} s after it started", None)
            time.sleep(0.02)
        self.ipc.command(f"[pid={process.pid}] focus")
        # The compositor takes a new virtual keyboard's keymap only after a pause.
        self.session.tool("wtype", "-s", "150", *KEYS)
        return self.close(process, stderr_path)


def outcome(process, output, closed):
    """How a program closed at closed (time.monotonic()) ended: (what, details, close to
    exit s), what being "ok", "hung" (still running EXIT_LIMIT s after the close; then
    killed), "aborted" (SIGABRT) or "other". output() reads its standard error."""
    try:
        status = process.wait(timeout=max(0.0, closed + EXIT_LIMIT - time.monotonic()))
    except subprocess.TimeoutExpired:
        os.killpg(process.pid, 9)
        process.wait()
        return ("hung", f"still running {EXIT_LIMIT} s after the close", None)
    elapsed = time.monotonic() - closed
    printed = output()
    if status == -6:
        return ("aborted", f"SIGABRT after the close: {printed.strip()[-500:]}", elapsed)
    if status != 0:
        return ("other", f"status {status} after the close: {printed.strip()[-500:]}", elapsed)
    if printed:
        return ("other", f"status 0 but printed: {printed.strip()[-500:]}", elapsed)
    return ("ok", "", elapsed)


def runs(run_once, rounds, until_failure):
    """The results of rounds runs of run_once(), or of those up to the first that
    did not end well."""
    results = []
    for _ in range(rounds):
        results.append(run_once())
        if until_failure and results[-1][0] != "ok":
            break
    return results


def storms(scratch, processes, kovrane, rounds, compositors, until_failure=False):
    """The rounds shared out among compositors side by side: every run's result."""
    scratch.mkdir(mode=0o755, exist_ok=True)
    scratch.chmod(0o755)  # for nobody
    # All made here first: a file being copied while another thread starts a process
    # would be open for writing in that process too, and could not be run.
    made = [Storm(scratch / f"{Path(kovrane).name}-sway-{index}", processes, kovrane)
            for index in range(compositors)]

    def storm(index):
        share = rounds // compositors + (index < rounds % compositors)
        return runs(made[index].run_once, share, until_failure)

    with ThreadPoolExecutor(compositors) as pool:
        return [result for share in pool.map(storm, range(compositors)) for result in share]


def counts(results):
    """How many runs ended each way, and the median time from the close to the exit."""
    kinds = {kind: sum(1 for k, _, _ in results if k == kind)
             for kind in ("ok", "hung", "aborted", "other", "ended early", "never mapped")}
    times = [t for _, _, t in results if t is not None]
    return kinds, statistics.median(times) if times else None


def report(results, rounds, counting, closer):
    """What a storm of rounds runs came to. Counting: one line of how many runs ended
    each way, for the benchmark. Else a Failure for the first run that did not end
    well, or a line saying that all did; closer names who closed them."""
    kinds, median = counts(results)
    bad = [(kind, details) for kind, details, _ in results if kind != "ok"]
    if counting:
        for kind, details in bad:
            if kind != "hung":
                print(f"a run {kind}: {details}", file=sys.stderr)
        print("\t".join(f"{k.replace(' ', '_')} {v}" for k, v in kinds.items())
              + f"\tclose_to_exit_ms {f'{median * 1e3:.1f}' if median else '-'}")
        return
    if bad:
        kind, details = bad[0]
        raise Failure(f"run {len(results)} of {rounds} {kind}: {details}")
    slowest = max(t for _, _, t in results)
    print(f"ok: {len(results)} runs, each closed by {closer} after keys, ended within "
          f"{slowest * 1e3:.0f} ms with status 0 and nothing on standard error "
          f"(median {median * 1e3:.0f} ms)", flush=True)
