#!/usr/bin/python3
# SPDX-FileCopyrightText: The Kovrane developers
# SPDX-License-Identifier: GPL-3.0-or-later
"""A long session: one launcher process, the ROM chosen once in its dialog,
then Start clicked again and again, each click waited for until the emulator
has reached its main. Every EVERY starts it notes the launcher's
resident memory, open descriptors and threads, and looks for zombies among
its children and the emulators it started.

    soak.py KOVRANE EMULATOR STARTS EVERY

Runs on the X display in DISPLAY. EMULATOR is bench/stampemulator, which
appends a line to "started" in its working folder. Prints one line per sample
(starts, RSS KiB, descriptors, threads, zombies), then "summary" lines that
bench/run.sh reads. Like a desktop session's init, this script adopts the
emulators once their launcher has let go of them (a child subreaper) and
reaps them, so a zombie that stays is one the launcher itself keeps.
"""

import ctypes
import os
import shutil
import signal
import subprocess
import sys
import tempfile
import time
from pathlib import Path

from harness.display import visible_windows as windows
from harness.processes import Failure, run
from harness.processes import wait_for as harness_wait_for

PR_SET_CHILD_SUBREAPER = 36


def wait_for(what, probe, timeout=20):
    # Polled often: each start is waited for, a thousand times.
    return harness_wait_for(what, probe, timeout, interval=0.002)


def reap_orphans(launcher):
    """Reaps the adopted emulators; never the launcher itself, which Popen waits for."""
    while True:
        try:
            info = os.waitid(os.P_ALL, 0, os.WEXITED | os.WNOHANG | os.WNOWAIT)
        except ChildProcessError:
            return
        if info is None or info.si_pid == launcher:
            return
        os.waitpid(info.si_pid, 0)


def zombies(launcher, emulators):
    """Zombies that are the launcher's children, or emulators it started, wherever they are."""
    found = []
    for entry in Path("/proc").iterdir():
        if not entry.name.isdigit():
            continue
        try:
            stat = (entry / "stat").read_text()
        except OSError:
            continue
        name = stat[stat.index("(") + 1:stat.rindex(")")]
        state, ppid = stat[stat.rindex(")") + 2:].split()[:2]
        if state == "Z" and (int(ppid) == launcher or int(entry.name) in emulators):
            found.append(f"{entry.name}({name})")
    return found


def sample(pid):
    status = (Path(f"/proc/{pid}/status")).read_text()
    rss = next(int(line.split()[1]) for line in status.splitlines() if line.startswith("VmRSS:"))
    return rss, len(os.listdir(f"/proc/{pid}/fd")), len(os.listdir(f"/proc/{pid}/task"))


def emulator_pids(work):
    return {int(line.split()[0]) for line in (work / "started").read_text().splitlines()}


def started(work):
    try:
        return (work / "started").read_bytes().count(b"\n")
    except FileNotFoundError:
        return 0


def soak(kovrane, emulator, starts, every, work, env):
    shutil.copy(emulator, work / "vexlun2")
    (work / "game.rom").write_bytes(b"\0" * 4096)
    log = open(work / "kovrane.log", "w+")
    launcher = subprocess.Popen([kovrane], cwd=work, env=env, stdin=subprocess.DEVNULL,
                                stdout=log, stderr=log, start_new_session=True)
    try:
        def alive():
            if launcher.poll() is not None:
                log.seek(0)
                raise Failure(f"kovrane ended with status {launcher.returncode}: {log.read()}")
            return True

        window = wait_for("the window", lambda: alive() and (windows(launcher.pid) or [None])[0])
        # Autostart off, then the ROM chosen in its dialog, as a user would.
        run("xdotool", "windowfocus", "--sync", str(window))
        run("xdotool", "key", "alt+u")
        run("xdotool", "mousemove", "--window", str(window), "50", "283", "click", "1")
        dialog = wait_for("the ROM dialog",
                          lambda: alive() and [w for w in windows(launcher.pid) if w != window])
        run("xdotool", "windowfocus", "--sync", str(dialog[0]))
        run("xdotool", "type", "--delay", "0", str(work / "game.rom"))
        run("xdotool", "key", "Return")
        wait_for("the dialog to close", lambda: alive() and windows(launcher.pid) == [window])
        time.sleep(0.5)
        if started(work) != 0:
            raise Failure("choosing the ROM started the emulator with autostart cleared")
        # Over Start; a click, since Alt+S shows the button pressed for 100 ms
        # first. Clicks go through one connection of our own (xdotool waits 100 ms
        # after each).
        run("xdotool", "mousemove", "--window", str(window), "50", "403")
        from Xlib import X, display
        from Xlib.ext import xtest

        connection = display.Display()

        rows = []
        for count in range(1, starts + 1):
            for event in (X.ButtonPress, X.ButtonRelease):
                xtest.fake_input(connection, event, 1)
            connection.sync()
            wait_for(f"start {count} to reach the emulator",
                     lambda: alive() and started(work) >= count)
            if count % every == 0:
                # The last emulators are given time to end and be reaped.
                time.sleep(0.2)
                reap_orphans(launcher.pid)
                rss, fds, threads = sample(launcher.pid)
                left = zombies(launcher.pid, emulator_pids(work))
                rows.append((count, rss, fds, threads, left))
                print(f"starts {count}\tRSS {rss} KiB\tdescriptors {fds}\tthreads {threads}\t"
                      f"zombies {len(left)} {' '.join(left)}", flush=True)
        if started(work) != starts:
            raise Failure(f"{started(work)} emulators started for {starts} presses of Start")
        log.seek(0)
        output = log.read()
        if output:
            raise Failure(f"kovrane printed: {output}")
        return rows
    finally:
        os.killpg(launcher.pid, signal.SIGTERM)
        launcher.wait(timeout=10)
        reap_orphans(-1)


def main():
    kovrane, emulator = (str(Path(arg).resolve()) for arg in sys.argv[1:3])
    starts, every = int(sys.argv[3]), int(sys.argv[4])
    libc = ctypes.CDLL(None, use_errno=True)
    if libc.prctl(PR_SET_CHILD_SUBREAPER, 1, 0, 0, 0) != 0:
        print("soak: cannot become a child subreaper", file=sys.stderr)
        return 1
    work = Path(tempfile.mkdtemp(prefix="kovrane-soak-"))
    env = dict(os.environ, HOME=str(work / "home"), XDG_CONFIG_HOME=str(work / "home/.config"))
    try:
        rows = soak(kovrane, emulator, starts, every, work, env)
    except Failure as failure:
        print("soak: FAIL:", failure, file=sys.stderr)
        return 1
    finally:
        shutil.rmtree(work, ignore_errors=True)
    first, last = rows[0], rows[-1]
    print(f"summary\tstarts\t{last[0]}")
    print(f"summary\trss_first\t{first[1]}\trss_last\t{last[1]}")
    print(f"summary\tfds_first\t{first[2]}\tfds_last\t{last[2]}")
    print(f"summary\tthreads_first\t{first[3]}\tthreads_last\t{last[3]}")
    print(f"summary\tzombies\t{max(len(row[4]) for row in rows)}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
