#!/usr/bin/python3
# SPDX-FileCopyrightText: The Kovrane developers
# SPDX-License-Identifier: GPL-3.0-or-later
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
sway over its IPC socket itself and types with wtype (harness/storm.py). The
desktop tests (tests/desktops/desktop.py) run the same storm under each
desktop's Wayland compositor.
"""

import argparse
import sys
import time
from pathlib import Path

from harness.processes import run_checks
from harness.storm import EXIT_LIMIT, report, storms

# Enough runs that a launcher hanging after 1 close in 14 (Qt's own teardown
# with 6.4.2 here; 1 in 12 and more elsewhere) fails with near certainty:
# (13/14)^80 < 1/350.
ROUNDS = 80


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
