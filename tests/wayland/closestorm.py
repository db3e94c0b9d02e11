#!/usr/bin/python3
"""Closes the launcher through the compositor again and again: on one headless
sway, one launcher after another is started, given the keyboard and a few keys
(Tab, which moves the focus from button to button and repaints them) and then
closed as its window's close box closes it. Every run must end within 5 s of the
close, with status 0 and nothing on its standard error; the first that does not
fails the test.

    closestorm.py KOVRANE [--rounds N] [--compositors N] [--count]

With --count it runs every round whatever happens, on N compositors side by
side (one launcher at a time on each), and prints how many runs ended well, hung
(still running 5 s after the close; then killed), aborted (SIGABRT) or ended
otherwise, and the median time from the close to the exit, as one line of
tab-separated "key value" pairs for the benchmark. The compositors and the
launchers run as nobody, as in the Wayland window test; the script talks to
sway over its IPC socket itself and types with wtype. The desktop tests
(tests/desktops/desktop.py) run the same storm under each desktop's Wayland
compositor, each run judged and the whole reported by the functions here.
"""

import argparse
import json
import os
import shutil
import socket
import statistics
import struct
import subprocess
import sys
import time
from concurrent.futures import ThreadPoolExecutor
from pathlib import Path

sys.dont_write_bytecode = True  # the shared helpers below leave no cache in the source tree
sys.path.insert(0, str(Path(__file__).resolve().parent.parent / "x11"))
from realwindow import Failure, run_checks
from waylandwindow import AS_NOBODY, Session

EXIT_LIMIT = 5  # seconds from the close to the exit
MAP_LIMIT = 15  # seconds from the start to the window in the compositor's tree
# Enough runs that a launcher hanging after 1 close in 14 (Qt's own teardown
# with 6.4.2 here; 1 in 12 and more elsewhere) fails with near certainty:
# (13/14)^80 < 1/350.
ROUNDS = 80
KEYS = ["-k", "Tab"] * 3


class SwayIpc:
    """One connection to sway's IPC socket (i3's protocol)."""

    RUN_COMMAND, SUBSCRIBE, GET_TREE = 0, 2, 4

    def __init__(self, path):
        self.sock = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
        self.sock.connect(path)

    def send(self, kind, payload=""):
        data = payload.encode()
        self.sock.sendall(b"i3-ipc" + struct.pack("=II", len(data), kind) + data)

    def receive(self):
        length, _ = struct.unpack("=II", self.read(14)[6:])
        return json.loads(self.read(length))

    def ask(self, kind, payload=""):
        self.send(kind, payload)
        return self.receive()

    def read(self, size):
        data = b""
        while len(data) < size:
            chunk = self.sock.recv(size - len(data))
            if not chunk:
                raise Failure("sway closed its IPC connection")
            data += chunk
        return data

    def command(self, text):
        replies = self.ask(self.RUN_COMMAND, text)
        if not all(reply.get("success") for reply in replies):
            raise Failure(f"sway refused {text!r}: {replies}")

    def mapped(self, pid):
        """Whether a window of that process is in the compositor's tree."""
        def walk(node):
            return node.get("pid") == pid or any(
                walk(child) for child in node.get("nodes", []) + node.get("floating_nodes", []))
        return walk(self.ask(self.GET_TREE))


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


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("kovrane", type=Path)
    parser.add_argument("--rounds", type=int, default=ROUNDS)
    parser.add_argument("--compositors", type=int, default=1)
    parser.add_argument("--count", action="store_true")
    arguments = parser.parse_args()
    compositors = arguments.compositors if arguments.count else 1

    began = time.monotonic()
    # A run takes well under a second; counting, a hang takes EXIT_LIMIT seconds
    # more, while the test stops at the first.
    per_round = EXIT_LIMIT + 2 if arguments.count else 1
    time_limit = 60 + EXIT_LIMIT + arguments.rounds * per_round // compositors

    def body(scratch, processes):
        results = storms(scratch, processes, arguments.kovrane, arguments.rounds, compositors,
                         until_failure=not arguments.count)
        report(results, arguments.rounds, arguments.count, "the compositor")
        return 0

    status = run_checks("closestorm", time_limit, body)
    if status == 0 and not arguments.count:
        print(f"close storm: all checks passed in {time.monotonic() - began:.1f} s")
    return status


if __name__ == "__main__":
    sys.exit(main())
