#!/usr/bin/python3
# SPDX-FileCopyrightText: The Kovrane developers
# SPDX-License-Identifier: GPL-3.0-or-later
"""Takes the launcher's window at a display scale, as Qt scales it
(QT_SCALE_FACTOR), on an X server of its own, once its picture is painted.

    scaledshot.py KOVRANE SCALE FILE
"""

import os
import subprocess
import sys
from pathlib import Path

from harness.display import start_xvfb, visible_windows
from harness.processes import check, run, run_checks, wait_for
from harness.screen import colours, load, save


def main():
    kovrane, scale, output = Path(sys.argv[1]).resolve(), sys.argv[2], Path(sys.argv[3]).resolve()
    width, height = (int(size * float(scale) + 0.5) for size in (330, 500))

    def body(scratch, processes):
        os.environ["DISPLAY"] = start_xvfb(processes, scratch / "xvfb.log",
                                           f"{width + 200}x{height + 200}x24")  # for the X tools
        runtime = scratch / "runtime"
        runtime.mkdir(mode=0o700)
        env = {key: value for key, value in os.environ.items()
               if key not in ("WAYLAND_DISPLAY", "QT_QPA_PLATFORM")}
        env.update(QT_SCALE_FACTOR=scale, XDG_RUNTIME_DIR=str(runtime),
                   XDG_CONFIG_HOME=str(scratch / "config"))
        launcher = processes.start([str(kovrane)], cwd=scratch, env=env,
                                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        window = wait_for("the launcher's window",
                          lambda: (windows := visible_windows(launcher.pid)) and windows[0])
        shot = scratch / "window.png"

        def painted():
            run("import", "-window", str(window), str(shot))
            return colours(shot, (0, 0, width, height // 2)) > 1000

        wait_for("the picture to be painted", painted)
        size = "x".join(map(str, load(shot).shape[1::-1]))
        check(size == f"{width}x{height}", f"the window is {size}, not {width}x{height}")
        save(shot, output)
        print(f"{output}: the window at {scale} times its size, {size}")

    return run_checks("scaledshot", 60, body)


if __name__ == "__main__":
    sys.exit(main())
