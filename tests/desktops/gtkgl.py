#!/usr/bin/python3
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

sys.dont_write_bytecode = True  # the shared helpers below leave no cache in the source tree
sys.path.insert(0, str(Path(__file__).resolve().parent.parent / "x11"))
from realwindow import (CONTROLS, Failure, atspi_role, check, run, run_checks, saw,
                        start_reporting, wait_for, window_size)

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
        self.env["DISPLAY"] = ":" + start_reporting(
            processes, ["Xvfb", "-displayfd", "{fd}", "-nolisten", "tcp", "-noreset",
                        "-screen", "0", "1280x1024x24"], self.scratch / "xvfb.log")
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
        result = subprocess.run(["xdotool", "search", "--onlyvisible", "--pid", str(pid)],
                                env=self.env, capture_output=True, text=True, timeout=30)
        return [int(w) for w in result.stdout.split()]

    def click(self, window, where):
        self.tool("xdotool", "mousemove", "--window", str(window), *map(str, where),
                  "click", "1")


def accessible_dialog(pid):
    """GTK's file dialog as AT-SPI shows it: the folder its path bar shows (the
    pressed button), the filter chosen (the combo box) and the names in its
    list, each cell's; None while AT-SPI has no such dialog."""
    import pyatspi

    desktop = pyatspi.Registry.getDesktop(0)
    desktop.clearCache()  # nothing runs AT-SPI's event loop here to keep the cache current
    for app in desktop:
        for top in (app if app is not None and app.get_process_id() == pid else []):
            if top.getRole() != atspi_role("FILE_CHOOSER"):
                continue
            found = {"folder": [], "filter": [], "cells": set()}

            def walk(node):
                role = node.getRole()
                if role == atspi_role("TOGGLE_BUTTON") and node.getState().contains(
                        pyatspi.STATE_CHECKED):
                    found["folder"].append(node.name)
                elif role == atspi_role("COMBO_BOX"):
                    found["filter"].append(node.name.strip())
                elif role == atspi_role("TABLE_CELL"):
                    found["cells"].add(node.name)
                for child in node:
                    if child is not None:
                        walk(child)

            walk(top)
            return found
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
        found := accessible_dialog(launcher.process.pid)) and "game.rom" in found["cells"] and found)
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
    environment = dict(line.split("=", 1) for line in Path(
        str(record[0]).removesuffix(".args") + ".env").read_text().splitlines())
    check(environment == launcher.env, "the emulator's environment is not the launcher's: "
          f"{sorted(set(environment.items()) ^ set(launcher.env.items()))}")
    saw(f"game.rom chosen there reached the emulator as {arguments[1]}, with the launcher's "
        f"environment ({len(environment)} variables, GDK_GL {environment.get('GDK_GL', 'unset')})")
    launcher.process.terminate()
    launcher.process.wait(timeout=10)


def test(kovrane, fake_emulator, scratch, processes):
    # One bus for both sessions, through which GTK serves AT-SPI and this process
    # reads it; the accessibility bus it starts then has no display to announce itself on.
    bus = start_reporting(processes, ["dbus-daemon", "--session", "--nofork",
                                      "--print-address={fd}"], scratch / "dbus.log",
                          env={"PATH": "/usr/bin:/bin", "XDG_RUNTIME_DIR": str(scratch)})
    for variable in ("DISPLAY", "AT_SPI_BUS_ADDRESS"):
        os.environ.pop(variable, None)
    os.environ["DBUS_SESSION_BUS_ADDRESS"] = bus
    sessions = {}
    for kind, extra, gl_expected in CASES:
        print(f"case: {kind}, {' '.join(f'{k}={v}' for k, v in extra.items())}", flush=True)
        if kind not in sessions:
            sessions[kind] = Session(processes, scratch, kind, bus)
        launcher_run(sessions[kind], kovrane, fake_emulator, extra, gl_expected)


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
