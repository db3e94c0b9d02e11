#!/usr/bin/python3
# SPDX-FileCopyrightText: The Kovrane developers
# SPDX-License-Identifier: GPL-3.0-or-later
"""The launcher with Qt's GTK theme under GNOME's window manager, mutter, on an
Xvfb of the test's own: mutter as the compositing X11 window manager, and mutter
as a nested Wayland compositor with its Xwayland, the launcher on X11 there.
GTK, which the theme brings into the launcher, must load no GL (read from the
launcher's own mappings) unless the user asked for it; GTK's file dialog, which
the theme gives the launcher, opens in the working folder with the ROM filter,
and the ROM chosen in it reaches the emulator, which gets the environment the
launcher was given.

    gtkgl.py KOVRANE FAKE_EMULATOR

Everything runs in process groups of its own, stopped by id whatever happens.
"""

import argparse
import os
import re
import shutil
import subprocess
import sys
import time
from pathlib import Path

from harness import atspi
from harness.cases import run_cases
from harness.display import start_session_bus, window_size
from harness.layout import CONTROLS
from harness.mutter import Session
from harness.processes import (Failure, check, read_environment, run_checks, saw, wait_for)

TIME_LIMIT = 120  # seconds for the whole run; each wait has its own, shorter limit
# Mesa's GL and EGL drivers (Mesa 25 has them in libgallium) and the compiler
# behind its software renderer.
GL = re.compile(r"/(?:libGLX_mesa|libEGL_mesa|libLLVM|libgallium|[^/]*_dri)[-.][^/]*$")
GTK = re.compile(r"/libgtk-3\.so[^/]*$")

# desktop, the launcher's environment beside the session's, whether GL is to be loaded
CASES = [
    ("x11", {"XDG_CURRENT_DESKTOP": "GNOME"}, False),
    ("x11", {"QT_QPA_PLATFORMTHEME": "gtk3"}, False),
    # The user's own choice stands, and reaches the emulator as it was.
    ("x11", {"XDG_CURRENT_DESKTOP": "GNOME", "GDK_GL": "always"}, True),
    ("xwayland", {"XDG_CURRENT_DESKTOP": "GNOME"}, False),
]


def accessible_dialog(pid):
    """GTK's file dialog as AT-SPI shows it: the folder its path bar shows (the
    pressed button), the filter chosen (the combo box) and the names in its
    list, each cell's; None while AT-SPI has no such dialog."""
    import pyatspi

    for top in atspi.top_levels(pid):
        if top.getRole() != atspi.role("FILE_CHOOSER"):
            continue
        return {"folder": [b.name for b in atspi.find(top, atspi.role("TOGGLE_BUTTON"))
                           if b.getState().contains(pyatspi.STATE_CHECKED)],
                "filter": [c.name.strip() for c in atspi.find(top, atspi.role("COMBO_BOX"))],
                "cells": {c.name for c in atspi.find(top, atspi.role("TABLE_CELL"))}}
    return None


class Launcher:
    """One launcher in its working folder, beside the fake emulator, a ROM and a
    file the ROM filter hides."""

    def __init__(self, session, kovrane, fake_emulator, extra):
        self.session = session
        self.work = session.scratch / f"work-{len(list(session.scratch.glob('work-*')))}"
        self.work.mkdir()
        shutil.copy(fake_emulator, self.work / "vexlun2")
        for name in ("game.rom", "notes.txt"):
            (self.work / name).write_bytes(b"\0" * 16)
        self.env = dict(session.env, **extra)
        self.stderr = open(self.work / "kovrane.stderr", "w+")
        self.process = session.processes.start(
            [kovrane], cwd=self.work, env=self.env, stdout=subprocess.DEVNULL, stderr=self.stderr)

    def running(self):
        if self.process.poll() is not None:
            self.stderr.seek(0)
            raise Failure(f"kovrane ended with status {self.process.returncode}: "
                          f"{self.stderr.read()[-2000:]}")
        return True

    def windows(self):
        return self.running() and self.session.windows(self.process.pid)

    def mapped(self, pattern):
        """The files the launcher maps whose path matches PATTERN."""
        maps = Path(f"/proc/{self.process.pid}/maps").read_text().splitlines()
        paths = {line.split(None, 5)[5] for line in maps if len(line.split(None, 5)) == 6}
        return sorted(p for p in paths if pattern.search(p))

    def gl_check(self, when, expected):
        gl = self.mapped(GL)
        check(bool(gl) == expected, f"{when}, the launcher maps {gl or 'no GL'}, "
              f"where {'GL' if expected else 'none'} was expected")
        return ", ".join(Path(p).name for p in gl) or "no GL"


def launcher_run(session, kovrane, fake_emulator, extra, gl_expected):
    # GTK keeps the visuals it chose with GL on the root window, and a GTK program
    # that finds them there loads no GL: each launcher is the first on its server.
    session.tool("xprop", "-root", "-remove", "GDK_VISUALS")
    launcher = Launcher(session, kovrane, fake_emulator, extra)
    window = wait_for("the launcher's window",
                      lambda: len(launcher.windows()) == 1 and launcher.windows()[0])
    check(launcher.mapped(GTK), "GTK is not in the launcher: Qt did not load its GTK theme")
    rss = re.search(r"^VmRSS:\s+(\d+)", Path(f"/proc/{launcher.process.pid}/status").read_text(),
                    re.M).group(1)
    saw(f"window up, GTK in the launcher, {launcher.gl_check('with its window up', gl_expected)}"
        f", {int(rss) / 1024:.1f} MiB resident")

    # Load ROM's centre; the window grows with the desktop's font.
    scale = window_size(window, session.env)[0] / 330
    x, y, w, h = CONTROLS["Load ROM"]
    load_rom = (round((x + w / 2) * scale), round((y + h / 2) * scale))
    # A click as the window comes up may go to the window manager; a user clicks again.
    for _ in range(5):
        session.click(window, load_rom)
        try:
            dialog = wait_for("GTK's file dialog",
                              lambda: [w for w in launcher.windows() if w != window], timeout=3)
            break
        except Failure:
            pass
    else:
        raise Failure("Load ROM opens no dialog")
    shown = wait_for("the dialog's list on AT-SPI", lambda: launcher.running() and (
        found := accessible_dialog(launcher.process.pid)) and "game.rom" in found["cells"]
        and found)
    check(shown["folder"] == [launcher.work.name] and shown["filter"] == ["ROM files"]
          and "notes.txt" not in shown["cells"],
          f"GTK's dialog shows the folder {shown['folder']}, the filter {shown['filter']}, "
          f"the cells {sorted(shown['cells'])}")
    saw(f"GTK's dialog opened in {shown['folder'][0]} with the filter {shown['filter'][0]!r}: "
        f"game.rom listed, notes.txt not; {launcher.gl_check('with it up', gl_expected)}")

    # Ctrl+L opens the dialog's name field; a name typed into its list would search.
    session.tool("xdotool", "windowactivate", "--sync", str(dialog[0]))
    session.tool("xdotool", "key", "ctrl+l")
    session.tool("xdotool", "type", "--delay", "20", "game.rom")
    session.tool("xdotool", "key", "Return")
    record = wait_for("the emulator to start",
                      lambda: launcher.running() and list(launcher.work.glob("launch-*.args")))
    arguments = record[0].read_text().splitlines()
    expected = ["./vexlun2", str(launcher.work / "game.rom")]
    check(arguments == expected, f"the emulator got {arguments}, not {expected}")
    environment = read_environment(str(record[0]).removesuffix(".args") + ".env")
    check(environment == launcher.env, "the emulator's environment is not the launcher's: "
          f"{sorted(set(environment.items()) ^ set(launcher.env.items()))}")
    saw(f"game.rom chosen there reached the emulator as {arguments[1]}, with the launcher's "
        f"environment ({len(environment)} variables, GDK_GL {environment.get('GDK_GL', 'unset')})")
    launcher.process.terminate()
    launcher.process.wait(timeout=10)


def cases(kovrane, fake_emulator, scratch, processes):
    """Each of CASES, named by its desktop and variables, on the session of its kind,
    made for the first case of that kind."""
    sessions = {}

    def case(kind, extra, gl_expected):
        def run_case(bus):
            if kind not in sessions:
                sessions[kind] = Session(processes, scratch, kind, bus)
            launcher_run(sessions[kind], kovrane, fake_emulator, extra, gl_expected)
        return run_case

    return {f"{kind}, {' '.join(f'{k}={v}' for k, v in extra.items())}":
            case(kind, extra, gl_expected) for kind, extra, gl_expected in CASES}


def test(kovrane, fake_emulator, scratch, processes):
    # One bus for both sessions, through which GTK serves AT-SPI and this process
    # reads it; the accessibility bus it starts then has no display to announce itself on.
    bus = start_session_bus(processes, scratch / "dbus.log",
                            env={"PATH": "/usr/bin:/bin", "XDG_RUNTIME_DIR": str(scratch)})
    for variable in ("DISPLAY", "AT_SPI_BUS_ADDRESS"):
        os.environ.pop(variable, None)
    os.environ["DBUS_SESSION_BUS_ADDRESS"] = bus
    return run_cases(cases(kovrane, fake_emulator, scratch, processes), bus)


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("kovrane", type=Path)
    parser.add_argument("fake_emulator", type=Path)
    arguments = parser.parse_args()
    began = time.monotonic()
    status = run_checks("gtkgl", TIME_LIMIT, lambda scratch, processes: test(
        arguments.kovrane.resolve(), arguments.fake_emulator.resolve(), scratch, processes))
    if status == 0:
        print(f"gtk gl: all checks passed in {time.monotonic() - began:.1f} s")
    return status


if __name__ == "__main__":
    sys.exit(main())
