#!/usr/bin/python3
# SPDX-FileCopyrightText: The Kovrane developers
# SPDX-License-Identifier: GPL-3.0-or-later
"""The launcher beside its floor on a headless sway, measured from outside:
- exec to the window mapped in the compositor (sway's window event), RSS one
  second later, and the compositor's close to the process's exit, in runs
  that alternate launcher and floor, each ratio taken pair by pair;
- over many closes with keys (tests/wayland/closestorm.py's runs, on compositors side
  by side), how many runs hung or aborted: the launcher's, and those of the
  launcher as it was before it ended itself on Wayland (Qt's teardown).

    waylandprobe.py [--smoke] KOVRANE FLOOR BEFORE QT_VERSION

Prints one tab-separated row per figure: metric, kovrane, floor, ratio,
target, met. Qt 6.4 loads the GPU driver stack for a plain window on Wayland,
which the launcher avoids, so its targets there are below the floor; from 6.5
on Qt no longer does, and the launcher is to stay level with the floor.
"""

import argparse
import select
import statistics
import sys
import time
from pathlib import Path

from harness.processes import Failure, run_checks
from harness.storm import MAP_LIMIT, Storm, counts, storms
from harness.sway import SwayIpc

SETTLE = 1.0  # seconds from the map to the RSS sample


class Series:
    def __init__(self):
        self.values = []

    def text(self, decimals):
        if not self.values:
            return "-"
        median = statistics.median(self.values)
        if len(self.values) == 1:
            return f"{median:.{decimals}f}"
        return (f"{median:.{decimals}f} ({min(self.values):.{decimals}f}-"
                f"{max(self.values):.{decimals}f})")


def ratio_row(metric, a, b, decimals, target):
    ratios = Series()
    ratios.values = [x / y for x, y in zip(a.values, b.values) if y > 0]
    met = bool(ratios.values) and statistics.median(ratios.values) <= target
    return [metric, a.text(decimals), b.text(decimals), ratios.text(2), f"<= {target:.2f}x",
            "yes" if met else "no"]


def rss_mib(pid):
    for line in Path(f"/proc/{pid}/status").read_text().splitlines():
        if line.startswith("VmRSS:"):
            return int(line.split()[1]) / 1024
    raise Failure(f"no VmRSS for {pid}")


def one_start(storm, events, program):
    """exec to mapped (ms), RSS a second later (MiB), close to exit (ms) or None on a hang."""
    began = time.monotonic()
    process, stderr_path = storm.start(program)
    deadline = began + MAP_LIMIT
    while True:
        ready, _, _ = select.select([events.sock], [], [], max(0, deadline - time.monotonic()))
        if not ready:
            raise Failure(f"{program} mapped no window within {MAP_LIMIT} s")
        event = events.receive()
        if event.get("change") == "new" and event["container"].get("pid") == process.pid:
            mapped = time.monotonic()
            break
    time.sleep(max(0, mapped + SETTLE - time.monotonic()))
    rss = rss_mib(process.pid)
    kind, details, elapsed = storm.close(process, stderr_path)
    if kind not in ("ok", "hung"):
        raise Failure(f"{program}: {details}")
    return (mapped - began) * 1e3, rss, elapsed * 1e3 if elapsed is not None else None


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--smoke", action="store_true")
    parser.add_argument("kovrane", type=Path)
    parser.add_argument("floor", type=Path)
    parser.add_argument("before", type=Path)
    parser.add_argument("qt_version")
    arguments = parser.parse_args()
    pairs, closes, compositors = (1, 10, 2) if arguments.smoke else (15, 400, 10)
    old_qt = tuple(int(p) for p in arguments.qt_version.split(".")[:2]) < (6, 5)
    map_target, rss_target = (0.6, 0.5) if old_qt else (1.05, 1.05)

    def body(scratch, processes):
        scratch.chmod(0o755)  # for nobody
        storm = Storm(scratch / "startup", processes, arguments.kovrane)
        floor = storm.install(arguments.floor)
        events = SwayIpc(storm.session.env["SWAYSOCK"])
        events.send(SwayIpc.SUBSCRIBE, '["window"]')
        if not events.receive().get("success"):
            raise Failure("sway refused the window events")
        series = {(who, what): Series() for who in ("kovrane", "floor")
                  for what in ("map", "rss", "close")}
        hangs = {"kovrane": 0, "floor": 0}
        # A first run of each, not counted, so that both find the files in the cache.
        for program in (storm.kovrane, floor):
            one_start(storm, events, program)
        for _ in range(pairs):
            for who, program in (("kovrane", storm.kovrane), ("floor", floor)):
                mapped, rss, closed = one_start(storm, events, program)
                series[who, "map"].values.append(mapped)
                series[who, "rss"].values.append(rss)
                if closed is None:
                    hangs[who] += 1
                else:
                    series[who, "close"].values.append(closed)

        rows = [
            ratio_row("Wayland: exec to window mapped (ms)", series["kovrane", "map"],
                      series["floor", "map"], 1, map_target),
            ratio_row(f"Wayland: RSS {SETTLE:g} s after the map (MiB)", series["kovrane", "rss"],
                      series["floor", "rss"], 1, rss_target),
        ]
        close_median = statistics.median(series["kovrane", "close"].values or [float("inf")])
        rows.append(["Wayland: compositor's close to exit (ms)",
                     series["kovrane", "close"].text(1),
                     series["floor", "close"].text(1) + f", {hangs['floor']} hung", "-",
                     "< 50 ms", "yes" if close_median < 50 and not hangs["kovrane"] else "no"])

        for who, program in (("kovrane", arguments.kovrane), ("before", arguments.before)):
            kinds, _ = counts(storms(scratch / who, processes, program, closes, compositors))
            hangs[who], aborts = kinds["hung"], kinds["aborted"]
            others = closes - kinds["ok"] - kinds["hung"] - kinds["aborted"]
            series[who] = f"{kinds['hung']} hung, {aborts} aborted, {others} other"
        rows.append([f"Wayland: {closes} closes with keys (floor column: before the change)",
                     series["kovrane"], series["before"], "-", "0 hung or aborted",
                     "yes" if series["kovrane"].startswith("0 hung, 0 aborted") else "no"])
        for row in rows:
            print("\t".join(row))
        return 0

    return run_checks("waylandprobe", 600, body)


if __name__ == "__main__":
    sys.exit(main())
