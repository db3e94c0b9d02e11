#!/usr/bin/python3
"""The launcher beside its floor under a desktop's own compositor or window
manager (a row of tests/desktops/desktop.py), started as that desktop's session
starts programs, turn about, in one session: RSS and PSS a second after the
window's picture shows on the screen.

    desktopprobe.py DESKTOP KOVRANE FLOOR [--pairs N]

Prints one tab-separated row per figure: metric, kovrane, floor, ratio (the
medians'), target, met. The time to the picture is not given: the screen is
polled by screenshots, too coarsely for a start-up figure.
"""

import argparse
import statistics
import sys
import time
from pathlib import Path

sys.dont_write_bytecode = True  # the shared helpers leave no cache in the source tree
sys.path.insert(0, str(Path(__file__).resolve().parent.parent / "tests" / "desktops"))
sys.path.insert(0, str(Path(__file__).resolve().parent.parent / "tests"))
from desktop import DESKTOPS, Launcher, Session
from realwindow import run_checks

SETTLE = 1.0  # seconds from the picture on the screen to the sample
TARGET = 1.05


def memory_mib(pid):
    """RSS and PSS, in MiB."""
    values = {}
    for line in Path(f"/proc/{pid}/smaps_rollup").read_text().splitlines():
        key, _, rest = line.partition(":")
        if key in ("Rss", "Pss"):
            values[key] = int(rest.split()[0]) / 1024
    return values["Rss"], values["Pss"]


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("desktop", choices=sorted(DESKTOPS))
    parser.add_argument("kovrane", type=Path)
    parser.add_argument("floor", type=Path)
    parser.add_argument("--pairs", type=int, default=5)
    arguments = parser.parse_args()

    def body(scratch, processes):
        session = Session(DESKTOPS[arguments.desktop], scratch, processes)
        work = scratch / "work"
        work.mkdir()
        samples = {"kovrane": [], "floor": []}
        for index in range(arguments.pairs):
            for who, program in (("kovrane", arguments.kovrane), ("floor", arguments.floor)):
                launcher = Launcher(session, str(program.resolve()), work, f"{who}-{index}")
                launcher.find_window(f"{who}-{index}.png")
                time.sleep(SETTLE)
                samples[who].append(memory_mib(launcher.process.pid))
                launcher.stop()
        for column, metric in enumerate(("RSS MiB", "PSS MiB")):
            kovrane, floor = (statistics.median(s[column] for s in samples[who])
                              for who in ("kovrane", "floor"))
            print(f"{arguments.desktop} {metric}\t{kovrane:.1f}\t{floor:.1f}\t"
                  f"{kovrane / floor:.2f}\t<= {TARGET:.2f}x\t"
                  f"{'yes' if kovrane / floor <= TARGET else 'no'}")

    return run_checks(f"desktopprobe-{arguments.desktop}", 300, body)


if __name__ == "__main__":
    sys.exit(main())
