#!/usr/bin/python3
# SPDX-FileCopyrightText: The Kovrane developers
# SPDX-License-Identifier: GPL-3.0-or-later
"""Starts the launcher under a window manager of this test's that keeps part of the screen
clear, as labwc does on Wayland, where Qt knows neither that room nor labwc's frame: it
gives a new window that does not fit its room the size that fits as it maps it, and the
test checks the launcher's X window from outside.

    windowroom.py KOVRANE

Cases, each with a launcher of its own on an X display of its own:

- the room given as the window is mapped: the window lays itself out for it, the
  330x500 window in 330x400 at the scale 0.8, 264x400;
- the same size asked for 3 s after the window shows, as a user makes it smaller: it
  keeps that size, its layout cut off as before, not scaled.
"""

import argparse
import os
import select
import subprocess
import sys
import threading
import time
from pathlib import Path

from harness.cases import run_cases
from harness.display import start_xvfb, visible_windows, window_size
from harness.processes import StartedLauncher, check, run, run_checks, saw, wait_for

TIME_LIMIT = 60  # seconds for the whole run; each wait has its own, shorter limit
ROOM = (330, 400)
LAID_OUT = (264, 400)  # the layout at 400 / 500
USER_AFTER = 3  # seconds from the window's showing to a user's resize


class RoomKeeper(threading.Thread):
    """The window manager: it maps each window it is asked to and honours what is asked of
    the window; with `room` it gives a new window at most ROOM as it maps it."""

    def __init__(self, display_name, room):
        from Xlib import X, display

        super().__init__(daemon=True)
        self.room, self.stopped = room, False
        self.connection = display.Display(display_name)
        self.connection.screen().root.change_attributes(event_mask=X.SubstructureRedirectMask)
        self.connection.sync()

    def run(self):
        from Xlib import X

        while not self.stopped:
            if not self.connection.pending_events():
                select.select([self.connection.fileno()], [], [], 0.05)
                continue
            event = self.connection.next_event()
            if event.type == X.ConfigureRequest:
                fields = {name: getattr(event, name) for bit, name in (
                    (X.CWX, "x"), (X.CWY, "y"), (X.CWWidth, "width"), (X.CWHeight, "height"))
                    if event.value_mask & bit}
                event.window.configure(**fields)
            elif event.type == X.MapRequest:
                if self.room:
                    geometry = event.window.get_geometry()
                    event.window.configure(width=min(geometry.width, ROOM[0]),
                                           height=min(geometry.height, ROOM[1]))
                event.window.map()
            self.connection.flush()

    def stop(self):
        self.stopped = True
        self.join(timeout=5)


class Launcher(StartedLauncher):
    def __init__(self, kovrane, env, scratch, processes, name):
        self.stderr = open(scratch / f"{name}.stderr", "w+")
        self.process = processes.start([kovrane], cwd=scratch, env=env,
                                       stdout=subprocess.DEVNULL, stderr=self.stderr)
        self.env = env
        self.window = wait_for("the launcher's window", lambda: self.running() and (
            visible_windows(self.process.pid, env) or [None])[0])
        self.found = time.monotonic()

    def size(self):
        return window_size(self.window, self.env)


def under_room_keeper(kovrane, scratch, processes, room, case):
    """Runs case(launcher) with a launcher under the room keeper, on a display of its own."""
    name = "room" if room else "no-room"
    env = {key: value for key, value in os.environ.items()
           if key not in ("WAYLAND_DISPLAY", "DBUS_SESSION_BUS_ADDRESS")}
    runtime = scratch / f"runtime-{name}"
    runtime.mkdir(mode=0o700)
    env.update(XDG_RUNTIME_DIR=str(runtime), XDG_CONFIG_HOME=str(scratch / "config"),
               QT_QPA_PLATFORM="xcb")
    env["DISPLAY"] = start_xvfb(processes, scratch / f"xvfb-{name}.log", "1024x768x24")
    keeper = RoomKeeper(env["DISPLAY"], room)
    keeper.start()
    try:
        launcher = Launcher(kovrane, env, scratch, processes, name)
        case(launcher)
        check(launcher.output() == "", f"kovrane printed: {launcher.output()}")
    finally:
        keeper.stop()


def as_mapped(kovrane, scratch, processes):
    def case(launcher):
        size = wait_for(f"the window laid out for {ROOM[0]}x{ROOM[1]}",
                        lambda: launcher.size() == LAID_OUT and launcher.size(), timeout=10)
        saw(f"given {ROOM[0]}x{ROOM[1]} as it was mapped, the window laid itself out at "
            f"{size[0]}x{size[1]}")

    under_room_keeper(kovrane, scratch, processes, True, case)


def later(kovrane, scratch, processes):
    def case(launcher):
        wait_for("the window at 330x500", lambda: launcher.size() == (330, 500), timeout=10)
        time.sleep(max(0.0, launcher.found + USER_AFTER - time.monotonic()))
        run("xdotool", "windowsize", str(launcher.window), *map(str, ROOM), env=launcher.env)
        wait_for(f"the window at {ROOM[0]}x{ROOM[1]}", lambda: launcher.size() == ROOM,
                 timeout=10)
        time.sleep(1)  # time enough for a layout, which takes milliseconds
        size = launcher.size()
        check(size == ROOM, f"made {ROOM[0]}x{ROOM[1]} {USER_AFTER} s after it showed, the "
              f"window is {size[0]}x{size[1]}: laid out anew, not cut off")
        saw(f"made {ROOM[0]}x{ROOM[1]} {USER_AFTER} s after it showed, the window kept that "
            "size, cut off")

    under_room_keeper(kovrane, scratch, processes, False, case)


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("kovrane", type=Path)
    arguments = parser.parse_args()
    kovrane = str(arguments.kovrane.resolve())

    def body(scratch, processes):
        return run_cases({"the room given as it is mapped": as_mapped,
                          "a smaller size later": later},
                         kovrane, scratch, processes)

    status = run_checks("windowroom", TIME_LIMIT, body)
    if status == 0:
        print("window room: all checks passed")
    return status


if __name__ == "__main__":
    sys.exit(main())
