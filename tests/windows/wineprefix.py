#!/usr/bin/python3
# SPDX-FileCopyrightText: The Kovrane developers
# SPDX-License-Identifier: GPL-3.0-or-later
"""Makes the Wine prefix that every Windows case starts from a copy of:
wineboot's new prefix, written out, on an X display of its own.

    wineprefix.py PREFIX
"""

import argparse
import shutil
import sys
import time
from pathlib import Path

from harness.processes import check, run, saw
from harness.wine import run_case, start_display, wine_environment


def make_prefix(prefix, scratch, processes):
    if prefix.exists():
        shutil.rmtree(prefix)
    env = wine_environment(prefix, start_display(processes, scratch))
    start = time.monotonic()
    # wineboot takes 15-20 s of mostly CPU on a quiet machine, and twice that beside the other
    # tests.
    run("wineboot", "-i", env=env, timeout=100)
    # wineboot returns before the server has written the registry out.
    run("wineserver", "-w", env=env, timeout=40)
    check((prefix / "system.reg").exists(), f"wineboot made no prefix in {prefix}")
    saw(f"Wine prefix {prefix} made in {time.monotonic() - start:.1f} s")


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("prefix", type=Path, help="the prefix to make")
    arguments = parser.parse_args()
    return run_case("prefix", lambda scratch, processes: make_prefix(
        arguments.prefix.resolve(), scratch, processes))


if __name__ == "__main__":
    sys.exit(main())
