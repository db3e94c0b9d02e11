# SPDX-FileCopyrightText: The Kovrane developers
# SPDX-License-Identifier: GPL-3.0-or-later
"""GNOME's window manager, mutter, on an Xvfb of the tests' own: as the compositing
X11 window manager, or as a nested Wayland compositor with its Xwayland."""

import subprocess
import sys
from pathlib import Path

from harness.display import start_xvfb, visible_windows
from harness.processes import Failure, run, saw, wait_for


class Session:
    """An Xvfb with mutter on it, as X11 window manager or as a nested Wayland
    compositor; env is what a client of the session gets."""

    def __init__(self, processes, scratch, kind, bus):
        self.processes, self.scratch = processes, scratch / kind
        self.scratch.mkdir()
        runtime = self.scratch / "runtime"
        runtime.mkdir(mode=0o700)
        self.env = {"PATH": "/usr/bin:/bin", "HOME": str(self.scratch), "LANG": "C.UTF-8",
                    "XDG_RUNTIME_DIR": str(runtime),
                    "XDG_CONFIG_HOME": str(self.scratch / "config"),
                    "DBUS_SESSION_BUS_ADDRESS": bus}
        self.env["DISPLAY"] = start_xvfb(processes, self.scratch / "xvfb.log", "1280x1024x24")
        log = open(self.scratch / "mutter.log", "w")
        if kind == "x11":
            mutter = processes.start(["mutter", "--x11", "--replace"], env=self.env,
                                     stdout=log, stderr=log)
            wait_for("mutter to composite", lambda: self.alive(mutter) and self.compositing())
        else:
            mutter = processes.start(["mutter", "--nested", "--wayland", "--wayland-display",
                                      "wayland-gtkgl"], env=self.env, stdout=log, stderr=log)
            display = wait_for("mutter's X11 display",
                               lambda: self.alive(mutter) and self.xwayland_display(mutter.pid))
            auth = wait_for("Xwayland's authority", lambda: list(runtime.glob(".mutter-Xwayland*")))
            self.env.update(DISPLAY=display, XAUTHORITY=str(auth[0]))
            wait_for("Xwayland and mutter on it",
                     lambda: self.alive(mutter) and self.compositing())
        saw(f"mutter ({kind}) manages {self.env['DISPLAY']}")

    def alive(self, mutter):
        if mutter.poll() is not None:
            raise Failure(f"mutter ended with status {mutter.returncode}: "
                          f"{(self.scratch / 'mutter.log').read_text()[-2000:]}")
        return True

    def compositing(self):
        """Whether a compositing manager holds the screen's selection for it. Asked
        in a process of its own: python-xlib fails at a second server's extensions."""
        result = subprocess.run(
            [sys.executable, "-c", "from Xlib import display; d = display.Display(); "
             "print(d.get_selection_owner(d.intern_atom('_NET_WM_CM_S0')))"],
            env=self.env, capture_output=True, text=True, timeout=30)
        return result.returncode == 0 and result.stdout.strip() not in ("", "0")

    @staticmethod
    def xwayland_display(pid):
        """The X11 display the Wayland compositor serves its clients on: its lock files
        hold its pid, and the one after it is for its own services."""
        numbers = []
        for lock in Path("/tmp").glob(".X*-lock"):
            try:
                if int(lock.read_text().split()[0]) == pid:
                    numbers.append(int(lock.name[2:-5]))
            except (OSError, ValueError, IndexError):
                pass
        return f":{min(numbers)}" if numbers else None

    def tool(self, *argv):
        return run(*argv, env=self.env)

    def windows(self, pid):
        return visible_windows(pid, self.env)

    def click(self, window, where):
        self.tool("xdotool", "mousemove", "--window", str(window), *map(str, where),
                  "click", "1")
