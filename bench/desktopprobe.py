#!/usr/bin/python3
# SPDX-FileCopyrightText: The Kovrane developers
# SPDX-License-Identifier: GPL-3.0-or-later
"""Programs beside the floor under a desktop's own compositor, measured from
outside, in a session made as tests/desktops/desktop.py makes it (harness/desktops.py):
- exec to the window shown: the last of the drawing on the compositor's screen
  (X Damage on the X window a nested compositor draws into, or on the root)
  that follows the program's start on an idle screen, before the screen is
  quiet again for half a second (the frame, the content, any animation);
- RSS and PSS one second after that, and which of the GPU driver stack's
  libraries it has loaded.
Runs alternate the programs, round by round; each ratio is taken to the floor
of the same round.

    PYTHONPATH=tests desktopprobe.py [--rounds N] [--look LOOK] DESKTOP FLOOR NAME=PROGRAM...

DESKTOP is a row of harness/desktops.py's DESKTOPS, or of harness/smallscreens.py's
SCREENS: that desktop on that small screen, with its font and panel (a change of the
screen's size is not made).

LOOK is the name of one of the desktop's looks (Desktop.looks: "GNOME's dark style"),
chosen as its settings choose it before the first start and put back after.

PROGRAM is a command line (split as the shell splits it), which may begin with
`env VARIABLE=VALUE` (env execs the program, whose pid it keeps).
Prints one tab-separated row per program and figure: desktop, metric, program,
floor, ratio.
"""

import argparse
import os
import shlex
import statistics
import subprocess
import sys
import time
from pathlib import Path

from harness.desktops import DESKTOPS, Drawing, Session
from harness.processes import Failure, run_checks
from harness.smallscreens import SCREENS, small_screen

SETTLE = 1.0  # seconds from the window shown to the RSS sample
QUIET = 0.5  # seconds without drawing on the screen before a start
GPU = ("libLLVM", "swrast_dri", "libGLX_mesa", "libEGL_mesa", "libgallium")


def gpu_libraries(pid):
    maps = Path(f"/proc/{pid}/maps").read_text()
    return sorted({name for name in GPU if name in maps})


def memory_mib(pid):
    """RSS and PSS: the pages the process has resident, and its share of them, each
    page divided among the processes that map it."""
    for line in Path(f"/proc/{pid}/smaps_rollup").read_text().splitlines():
        if line.startswith("Rss:"):
            rss = int(line.split()[1]) / 1024
        elif line.startswith("Pss:"):
            return rss, int(line.split()[1]) / 1024
    raise Failure(f"no PSS for {pid}")


def one_start(session, screen, program, work):
    """(exec to shown ms, RSS MiB, PSS MiB, GPU libraries) of one start; the program is
    then ended."""
    screen.settled(QUIET)
    began = time.monotonic()
    process = session.processes.start(shlex.split(program), cwd=work, env=session.env,
                                      stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    first = screen.drawn(15)
    if first is None or process.poll() is not None:
        raise Failure(f"{program} showed nothing within 15 s (status {process.poll()})")
    # The compositor may show the window's frame before its content, and animate it: the
    # window is taken as shown with the last drawing before the screen is quiet again.
    shown = screen.settled(QUIET) or first
    time.sleep(max(0, shown + SETTLE - time.monotonic()))
    figures = ((shown - began) * 1e3, *memory_mib(process.pid), gpu_libraries(process.pid))
    os.killpg(process.pid, 9)
    process.wait()
    return figures


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--rounds", type=int, default=10)
    parser.add_argument("--look", help="a look of the desktop's, by its name")
    parser.add_argument("desktop", choices=sorted({*DESKTOPS, *SCREENS}))
    parser.add_argument("floor", type=Path)
    parser.add_argument("programs", nargs="+", metavar="NAME=PROGRAM")
    arguments = parser.parse_args()
    programs = dict(p.split("=", 1) for p in arguments.programs)
    programs["floor"] = str(arguments.floor.resolve())
    small = SCREENS.get(arguments.desktop)
    desktop = DESKTOPS[small.desktop if small else arguments.desktop]
    looks = {look.name: look for look in desktop.looks}
    if arguments.look and arguments.look not in looks:
        parser.error(f"{arguments.desktop} has the looks {sorted(looks)}")

    def body(scratch, processes):
        # The X11 panel stays while its connection is held, to the end of the rounds.
        session, _panel = (small_screen(small, scratch, processes) if small
                           else (Session(desktop, scratch, processes), None))
        back = looks[arguments.look].choose(session) if arguments.look else None
        screen = Drawing(session)
        work = scratch / "work"
        work.mkdir()
        figures = {name: [] for name in programs}
        # A first start of each, not counted, so that all find their files in the cache.
        for program in programs.values():
            one_start(session, screen, program, work)
        for _ in range(arguments.rounds):
            for name, program in programs.items():
                figures[name].append(one_start(session, screen, program, work))

        def text(values):
            return (f"{statistics.median(values):.1f} ({min(values):.1f}-{max(values):.1f})")

        for name in programs:
            if name == "floor":
                continue
            for index, metric in ((0, "exec to shown (ms)"), (1, "RSS 1 s after (MiB)"),
                                  (2, "PSS 1 s after (MiB)")):
                mine = [f[index] for f in figures[name]]
                floor = [f[index] for f in figures["floor"]]
                ratios = [a / b for a, b in zip(mine, floor)]
                print("\t".join([arguments.desktop, metric, name, text(mine), text(floor),
                                 f"{statistics.median(ratios):.2f}"]))
        for name in programs:
            print("\t".join([arguments.desktop, "GPU libraries", name,
                             " ".join(figures[name][-1][3]) or "none"]))
        if back:
            back()
        return 0

    return run_checks(f"desktopprobe-{arguments.desktop}", 600, body)


if __name__ == "__main__":
    sys.exit(main())
