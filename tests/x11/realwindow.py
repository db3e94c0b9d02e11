#!/usr/bin/python3
# SPDX-FileCopyrightText: The Kovrane developers
# SPDX-License-Identifier: GPL-3.0-or-later
"""Starts the launcher on an X display of its own (Xvfb) and checks its window
from outside: as the window manager reads it (X properties), as a user sees
and works it (a screenshot, keys, files dragged from another program through
XDND), and as a screen reader reads it (AT-SPI).

    realwindow.py KOVRANE [--screenshot FILE]

Each of CASES is run and reported on its own (harness/cases.py), on the one X
display and session bus: those that only look share a launcher, each that
works the window has one of its own. --screenshot keeps the picture of the
window as it started, once every case has passed. Everything the script
starts runs in a process group of its own and is stopped by its id, whatever
happens. Debian's python3 runs it and dragsource.py, for python3-xlib, pyatspi,
GTK 3 and OpenCV.
"""

import argparse
import os
import re
import select
import subprocess
import sys
import time
from pathlib import Path

from harness import atspi
from harness.cases import run_cases
from harness.display import (close_request, start_accessibility_bus, start_session_bus,
                             start_xvfb, visible_windows, window_origin, window_size, window_title)
from harness.layout import ACCESSIBLE, AUTOSTART, CONTROLS, GAPS, SOURCE, TITLE, TOP
from harness.processes import (Failure, StartedLauncher, check, run, run_checks, saw,
                               wait_for)
from harness.screen import colours, dark_pixels, difference_from_picture, load, save

CHECK_DISPLAY = SOURCE / "scripts" / "lib" / "check-display.sh"
DRAG_SOURCE = Path(__file__).resolve().with_name("dragsource.py")
TIME_LIMIT = 90  # seconds for the whole run; each wait has its own, shorter limit


class DragSource:
    """dragsource.py offering files, its 100x100 window at AT."""

    AT = (450, 50)

    def __init__(self, processes, files, env, log):
        self.process = processes.start(
            [sys.executable, str(DRAG_SOURCE), *map(str, self.AT), *map(str, files)],
            env=dict(env, NO_AT_BRIDGE="1"), stdout=subprocess.PIPE, stderr=log)
        self.said = []
        self.unread = b""

    def wait_for(self, word, timeout=15):
        """Reads what it says up to a line beginning with the word, and returns that line."""
        deadline = time.monotonic() + timeout
        while True:
            while b"\n" in self.unread:
                line, self.unread = self.unread.split(b"\n", 1)
                self.said.append(line.decode())
                if self.said[-1].split(" ")[0] == word:
                    return self.said[-1]
            left = deadline - time.monotonic()
            ready, _, _ = select.select([self.process.stdout], [], [], max(left, 0))
            chunk = os.read(self.process.stdout.fileno(), 4096) if ready else b""
            check(chunk, f"the drag source said no {word!r} (it said {self.said})")
            self.unread += chunk

    def drag_to(self, x, y):
        """Presses in the source's window and moves in steps to x, y, where it lets go: GTK
        starts the drag past its threshold, and the target answers each position."""
        self.wait_for("window")
        start_x, start_y = self.AT[0] + 50, self.AT[1] + 50
        run("xdotool", "mousemove", str(start_x), str(start_y))
        run("xdotool", "mousedown", "1")
        for step in range(1, 11):
            run("xdotool", "mousemove", str(start_x + (x - start_x) * step // 10),
                str(start_y + (y - start_y) * step // 10))
            time.sleep(0.05)
        time.sleep(0.2)
        run("xdotool", "mouseup", "1")
        self.wait_for("ended", timeout=5)
        self.process.terminate()
        return self.said


class Launcher(StartedLauncher):
    """One launcher, as when a screen reader is running (Qt then serves AT-SPI), and its
    one window once it shows."""

    def __init__(self, session, name):
        self.session = session
        self.stderr = open(session.scratch / f"kovrane-{name}.stderr", "w+")
        self.process = session.processes.start(
            [session.kovrane], cwd=session.scratch, stderr=self.stderr,
            stdout=subprocess.DEVNULL, env=dict(session.env, QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1"))
        self.window = wait_for("the launcher's window", self.single_window)

    def single_window(self):
        windows = self.running() and visible_windows(self.process.pid)
        return windows[0] if len(windows) == 1 else None

    def others(self):
        return [w for w in visible_windows(self.process.pid) if w != self.window]

    def key(self, key):
        # No window manager gives the focus, so the test does, as a click would.
        run("xdotool", "windowfocus", "--sync", str(self.window))
        run("xdotool", "key", key)

    def error_box(self, what):
        """The texts of the one error box over the window, once AT-SPI shows it."""
        boxes = wait_for(what, self.others)
        check(len(boxes) == 1, f"{what}: {len(boxes)} windows opened")
        texts = wait_for(f"{what} on AT-SPI", lambda: atspi.box_texts(self.process.pid))
        return boxes[0], texts

    def close_box(self):
        run("xdotool", "key", "Return")
        wait_for("the box to close", lambda: not self.others())

    def end_silently(self):
        """WM_DELETE_WINDOW, as a window manager sends for the close box: the launcher
        must end with status 0, having printed nothing."""
        protocols = run("xprop", "-id", str(self.window), "WM_PROTOCOLS")
        check("WM_DELETE_WINDOW" in protocols, f"the window takes no close request: {protocols}")
        close_request(self.window, self.session.env)
        try:
            status = self.process.wait(timeout=15)
        except subprocess.TimeoutExpired:
            shown = "still shown" if visible_windows(self.process.pid) else "gone"
            raise Failure("kovrane is still running after the close request; its window is "
                          f"{shown}")
        check(status == 0, f"kovrane ended with status {status} after the close request")
        check(self.output() == "", f"kovrane printed: {self.output()}")


class Session:
    """The X display and the session bus of every case, and the launcher the cases that
    only look at the window share, with its first picture."""

    def __init__(self, kovrane, scratch, processes):
        self.kovrane, self.scratch, self.processes = kovrane, scratch, processes
        unset = ("DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "DBUS_SESSION_BUS_ADDRESS")
        env = {key: value for key, value in os.environ.items() if key not in unset}
        runtime = scratch / "runtime"
        runtime.mkdir(mode=0o700)
        env.update(XDG_RUNTIME_DIR=str(runtime), XDG_CONFIG_HOME=str(scratch / "config"))
        env["DISPLAY"] = start_xvfb(processes, scratch / "xvfb.log")
        env["DBUS_SESSION_BUS_ADDRESS"] = start_session_bus(processes, scratch / "dbus.log",
                                                            env=env)
        start_accessibility_bus(env)
        os.environ.update(env)  # for AT-SPI, Xlib and the X tools in this process
        self.env = env
        self.looked_at = None
        self.shot = None

    def shared(self):
        """The launcher that the cases which only look at it share, once its picture is
        painted (the window is mapped before it has painted)."""
        if not self.looked_at:
            self.looked_at = Launcher(self, "shared")
            self.shot = self.scratch / "screenshot.png"

            def painted():
                run("import", "-window", str(self.looked_at.window), str(self.shot))
                return colours(self.shot, TOP) > 1000

            wait_for("the picture to be painted", painted)
        return self.looked_at


def display_check(session):
    result = subprocess.run([CHECK_DISPLAY], env=session.env, capture_output=True, text=True,
                            timeout=30)
    check(result.returncode == 0 and result.stdout + result.stderr == "",
          f"the run command's display check refuses {session.env['DISPLAY']}: "
          f"{result.stderr.strip()}")
    saw(f"the run command's display check lets {session.env['DISPLAY']} through")


def properties(session):
    """The title, the size hints and the size, as the window manager reads them."""
    window = session.shared().window
    titles = window_title(window)
    check(titles == [TITLE], f"title is {titles}, not {TITLE!r}")
    saw(f"title {titles[0]!r}")
    # Qt 6.4's xcb platform publishes no base size, so the limits are what there is.
    hints = run("xprop", "-id", str(window), "WM_NORMAL_HINTS")
    for limit, size in (("minimum", "21 by 22"), ("maximum", "330 by 500")):
        found = re.findall(rf"program specified {limit} size: (\d+ by \d+)", hints)
        check(found == [size], f"{limit} size hint is {found}, not {size}: {hints}")
        saw(f"{limit} size hint {size}")
    width, height = window_size(window)
    check((width, height) == (330, 500), f"window is {width}x{height}, not 330x500")
    saw(f"window size {width}x{height}")


def picture(session):
    """The picture, every control's text and the plain background between them, as they
    are on screen."""
    session.shared()
    shot = session.shot
    size = load(shot).shape[1::-1]
    check(size == (330, 500), f"screenshot is {size[0]}x{size[1]}, not 330x500")
    top_colours = colours(shot, TOP)
    check(top_colours > 1000, f"the top 330x250 has only {top_colours} colours")
    offset = difference_from_picture(shot, session.scratch)
    check(offset < 0.03, f"the top 330x250 differs from the picture by {offset:.4f} (RMS)")
    saw(f"top 330x250: {top_colours} colours, {offset:.4f} RMS from the picture stretched over it")
    for name, area in CONTROLS.items():
        dark = dark_pixels(shot, area)
        check(dark >= 30, f"{name!r} shows no text at {area}: {dark} dark pixels")
        saw(f"{name!r}: {dark} text pixels, {colours(shot, area)} colours")
    for name, area in GAPS.items():
        count = colours(shot, area)
        check(count == 1, f"the background {name} is not plain: {count} colours")
        saw(f"background {name}: plain")


def accessible_tree(session):
    launcher = session.shared()
    frame = wait_for("the window on AT-SPI", lambda: atspi.main_frame(launcher.process.pid))
    controls = atspi.controls(frame)
    expected = [(atspi.role(role), name) for role, name in ACCESSIBLE]
    check([c[:2] for c in controls] == expected,
          f"AT-SPI shows {controls}, not {expected}: {ACCESSIBLE}")
    check({name: state for _, name, state in controls}[AUTOSTART],
          "the check box is not checked on AT-SPI")
    labels = [("No ROM loaded", ""), ("Using default BIOS", "")]
    check(atspi.labels(launcher.process.pid) == labels,
          f"before any choice, AT-SPI shows {atspi.labels(launcher.process.pid)}")
    saw(f"AT-SPI: {len(controls)} controls named as shown, the check box checked, the labels "
        f"{labels}")


def keys(session):
    """Alt+S without a ROM opens a modal box over the window, which Return closes; Alt+U
    clears the check box and ticks it again."""
    launcher = Launcher(session, "keys")
    pid, window = launcher.process.pid, launcher.window
    wait_for("the window on AT-SPI", lambda: atspi.main_frame(pid))
    launcher.key("alt+s")
    box, texts = launcher.error_box("the error box")
    properties = run("xprop", "-id", str(box), "_NET_WM_NAME", "WM_TRANSIENT_FOR", "_NET_WM_STATE")
    check(window_title(box) == ["Error"], f"the box is titled {window_title(box)}")
    check(f"window id # {window:#x}" in properties,
          f"the box is not transient for the window: {properties}")
    check("_NET_WM_STATE_MODAL" in properties, f"the box is not modal: {properties}")
    check(texts == ["Please select a ROM file"], f"the error box says {texts}")
    saw(f"Alt+S: modal box {window_title(box)[0]!r} over the window, saying {texts[0]!r}")
    launcher.close_box()
    launcher.key("alt+u")
    wait_for("the check box to clear on AT-SPI", lambda: not atspi.checked(pid, AUTOSTART))
    launcher.key("alt+u")
    wait_for("the check box to be ticked on AT-SPI", lambda: atspi.checked(pid, AUTOSTART))
    saw("Return closed the box; Alt+U cleared the check box and ticked it again, as AT-SPI "
        "reports")
    launcher.end_silently()


def drag(session):
    """Files dragged from another program through XDND, onto points of the window: a
    folder refused, the BIOS and the ROM taken, the ROM started at once (autostart),
    which fails with no vexlun2 in the folder, as the box says."""
    scratch = session.scratch
    launcher = Launcher(session, "drag")
    pid = launcher.process.pid
    origin = window_origin(launcher.window)
    folder, rom, bios = scratch / "roms", scratch / "game.rom", scratch / "bios.bin"
    folder.mkdir(exist_ok=True)
    rom.write_bytes(b"rom")
    bios.write_bytes(b"bios")
    labels = [("No ROM loaded", ""), ("Using default BIOS", "")]
    wait_for("the labels on AT-SPI", lambda: atspi.main_frame(pid) and atspi.labels(pid) == labels)
    with open(scratch / "dragsource.log", "a") as source_log:
        for files, at, chosen in (([folder], (165, 125), None), ([bios], (200, 355), 1),
                                  ([rom], (165, 125), 0)):
            said = DragSource(session.processes, files, session.env, source_log).drag_to(
                origin[0] + at[0], origin[1] + at[1])
            if chosen is None:
                check("answer copy" not in said and "failed no-target" in said,
                      f"a folder dragged onto the window: the drag source said {said}")
            else:
                check("answer copy" in said and not any(line.startswith("failed") for line in said),
                      f"{files[0].name} dragged onto the window: the drag source said {said}")
                labels[chosen] = (files[0].name, str(files[0]))
            wait_for(f"the labels after dropping {files[0].name}",
                     lambda: atspi.labels(pid) == labels, timeout=5)
            saw(f"{files[0].name} dragged to {at}: the source said {said[1:]}; AT-SPI shows "
                f"{labels}")

    # The drag source heard its drop was taken (above) while the autostart's box was up.
    _, texts = launcher.error_box("the failed start's box")
    expected = [f"Error launching {rom}", f"There is no vexlun2 in {os.path.realpath(scratch)}: "
                "start the launcher from the folder that holds the emulator."]
    check(texts == expected, f"the failed start's box says {texts}")
    saw(f"the dropped ROM started at once, with no vexlun2 there: the box says {texts}")
    launcher.close_box()
    launcher.end_silently()


def close(session):
    """The shared launcher, closed as the window manager's close box closes it."""
    session.shared().end_silently()
    session.looked_at = None
    saw("WM_DELETE_WINDOW: kovrane ended with status 0, printing nothing")


CASES = {
    "the display check": display_check,
    "the window's properties": properties,
    "the picture": picture,
    "the accessible tree": accessible_tree,
    "the keys": keys,
    "the drag": drag,
    "the close": close,
}


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("kovrane", type=Path)
    parser.add_argument("--screenshot", type=Path)
    arguments = parser.parse_args()

    def body(scratch, processes):
        session = Session(str(arguments.kovrane.resolve()), scratch, processes)
        status = run_cases(CASES, session)
        if status == 0 and arguments.screenshot:
            save(session.shot, arguments.screenshot)
        return status

    status = run_checks("realwindow", TIME_LIMIT, body)
    if status == 0:
        print("real window: all checks passed")
    return status


if __name__ == "__main__":
    sys.exit(main())
