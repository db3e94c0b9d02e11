#!/usr/bin/python3
# SPDX-FileCopyrightText: The Kovrane developers
# SPDX-License-Identifier: GPL-3.0-or-later
"""The launcher beside the floor under GNOME's window manager with Qt's GTK
theme, as GNOME's Qt programs get it: mutter as compositing X11 window manager
on an Xvfb, and mutter as nested Wayland compositor with the programs on its
Xwayland; each with the launcher as it is, and without what keeps GTK from
loading GL into it (GDK_GL given empty to both, which GTK takes as unset and
the launcher as the user's own). bench/startprobe measures: the warm first
frame, RSS and PSS. Prints rows as bench/run.sh takes them.

    gtkglprobe.py [--smoke] STARTPROBE KOVRANE FLOOR
"""

import argparse
import subprocess
import sys

from harness.display import start_session_bus
from harness.mutter import Session
from harness.processes import Failure, run_checks

DESKTOPS = {"x11": "GNOME on X11", "xwayland": "GNOME, XWayland"}
# What each of startprobe's rows is held to here: the launcher against the floor.
TARGETS = {"first frame": 1.0, "RSS": 0.5, "PSS": 0.5}


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--smoke", action="store_true")
    parser.add_argument("startprobe")
    parser.add_argument("kovrane")
    parser.add_argument("floor")
    arguments = parser.parse_args()

    def body(scratch, processes):
        bus = start_session_bus(processes, scratch / "dbus.log",
                                env={"PATH": "/usr/bin:/bin", "XDG_RUNTIME_DIR": str(scratch)})
        for kind, desktop in DESKTOPS.items():
            session = Session(processes, scratch, kind, bus)
            for without in (False, True):
                command = [arguments.startprobe, "--desktop", "--env", "XDG_CURRENT_DESKTOP=GNOME"]
                command += ["--env", "GDK_GL="] if without else []
                command += ["--smoke"] if arguments.smoke else []
                result = subprocess.run(command + [arguments.kovrane, arguments.floor],
                                        env=session.env, capture_output=True, text=True,
                                        timeout=1800)
                if result.returncode != 0:
                    raise Failure(f"startprobe on {desktop}: {result.stderr.strip()}")
                for row in result.stdout.splitlines():
                    metric, kovrane, floor, ratio = row.split("\t")[:4]
                    target = next(t for name, t in TARGETS.items() if metric.startswith(name))
                    met = "-"
                    if not without:
                        met = "yes" if float(ratio.split()[0]) <= target else "no"
                    variant = "GL loaded (as before)" if without else "no GL"
                    print("\t".join([f"{desktop}, {variant}: {metric}", kovrane, floor, ratio,
                                     f"<= {target:.2f}x" if not without else "-", met]),
                          flush=True)

    return run_checks("gtkglprobe", 3600, body)


if __name__ == "__main__":
    sys.exit(main())
