#!/usr/bin/python3
# SPDX-FileCopyrightText: The Kovrane developers
# SPDX-License-Identifier: GPL-3.0-or-later
"""Starts the launcher on a Wayland compositor of its own (sway, headless) and
checks its window from outside: what the launcher asks of the compositor (the
protocol requests it sends), what the compositor makes of it (its tree), and
what a user sees and does (a screenshot, keys) and a screen reader reads (AT-SPI).

    waylandwindow.py KOVRANE FAKE_EMULATOR DESKTOP_ENTRY

sway refuses to run as root, so the compositor, the launcher and the tools that
talk to them run as nobody, from copies in a folder of their own. Each case
(CASES) runs a launcher of its own on the one compositor: one with the protocol
traced on its standard error (its window's requests, Alt+S's error box, Alt+X),
the others as a user sees and works them, with AT-SPI served on a session bus of
nobody's own (the window and its tick; the chosen ROM's whole path, the reason a
start failed, the environment the emulator gets), each ended by the
compositor's close with nothing on its standard error. Everything runs in a
process group of its own and is stopped by its id, whatever happens.
"""

import argparse
import json
import os
import re
import shutil
import subprocess
import sys
import time
from pathlib import Path

from harness.cases import run_cases
from harness.layout import CONTROLS, TITLE
from harness.processes import (Failure, StartedLauncher, check, read_environment, run_checks,
                               saw, wait_for)
from harness.screen import colours, dark_pixels, difference_from_picture, load, same_area
from harness.sway import AS_NOBODY, Session

TIME_LIMIT = 90  # seconds for the whole run; each wait has its own, shorter limit
EXIT_WAIT = 5  # seconds; the launcher ends at once when its last window closes
# The check box's indicator, at the left of its 230x20 area.
INDICATOR = (10, 310, 20, 20)
ROM = "game.rom"
ATSPI_TREE = Path(__file__).resolve().with_name("atspitree.py")


def accessible(session, pid):
    """The client's windows as a screen reader finds them on AT-SPI, read as nobody."""
    return json.loads(session.tool("python3", str(session.scratch / "bin" / ATSPI_TREE.name),
                                   str(pid)))


class Launcher(StartedLauncher):
    """One run of the launcher in its working folder, its standard error kept."""

    def __init__(self, session, kovrane, name, **extra_env):
        self.session = session
        self.name = name
        self.stderr = open(session.scratch / f"{name}.stderr", "w+")
        self.env = dict(session.env, XDG_SESSION_TYPE="wayland", **extra_env)
        self.process = session.processes.start(
            AS_NOBODY + [kovrane], cwd=session.scratch / "work", stdout=subprocess.DEVNULL,
            stderr=self.stderr, env=self.env)

    def windows(self, title=None):
        self.running()
        return [w for w in self.session.windows(self.process.pid)
                if title is None or w["name"] == title]

    def screenshot(self, name):
        """The main window's content, where the compositor has it now."""
        return self.session.screenshot(self.window(TITLE), name)

    def window(self, title):
        """The one window with that title, once the compositor has it."""
        def single():
            found = self.windows(title)
            return found[0] if len(found) == 1 else None

        try:
            return wait_for(f"the window {title!r}", single, timeout=10)
        except Failure as failure:
            raise Failure(f"{failure}; kovrane shows {[w['name'] for w in self.windows()]}")

    def close(self, app_id):
        """Asks the compositor to close the window, as its close box does; the exit status."""
        self.session.tool("swaymsg", f'[app_id="{app_id}"] kill')
        return self.wait("the compositor's close")

    def wait(self, after="Alt+X"):
        try:
            return self.process.wait(timeout=EXIT_WAIT)
        except subprocess.TimeoutExpired:
            tail = "\n".join(self.output().splitlines()[-40:])
            raise Failure(f"kovrane ({self.name}) is still running {EXIT_WAIT} s after {after}; "
                          f"it shows {[w['name'] for w in self.windows()]}; its standard error "
                          f"ends:\n{tail}")


def requests(trace, interface):
    """The requests the client sent on objects of an interface, from WAYLAND_DEBUG's trace:
    {object: [(request, arguments)]}, objects in the arguments written interface@id.
    libwayland 1.21 writes `[time]  -> xdg_toplevel@30.set_title(...)`, 1.23 puts the
    event queue's name before the arrow and writes `xdg_toplevel#30`."""
    sent = {}
    for obj, request, arguments in re.findall(
            rf"^\[ *[0-9.]+\] +(?:\{{[^}}\n]*\}} +)?-> {interface}[@#](\d+)\.(\w+)\((.*)\)$",
            trace, re.M):
        # Object references outside the quoted strings.
        arguments = re.sub(r'"(?:[^"\\]|\\.)*"|\b([a-z_]\w*)#(\d+)\b',
                           lambda m: m[0] if m[1] is None else f"{m[1]}@{m[2]}", arguments)
        sent.setdefault(obj, []).append((request, arguments))
    return sent


def picture_checks(shot, scratch):
    size = load(shot).shape[1::-1]
    check(size == (330, 500), f"screenshot is {size[0]}x{size[1]}, not 330x500")
    offset = difference_from_picture(shot, scratch)
    check(offset < 0.03, f"the top 330x250 differs from the picture by {offset:.4f} (RMS)")
    saw(f"top 330x250: {colours(shot, (0, 0, 330, 250))} colours, {offset:.4f} RMS from "
        "the picture stretched over it")
    for name, area in CONTROLS.items():
        dark = dark_pixels(shot, area)
        check(dark >= 30, f"{name!r} shows no text at {area}: {dark} dark pixels")
    saw("text in every control's area")


def accessible_labels(session, pid):
    """The labels in the main window's central area on AT-SPI: (name, description); None
    while AT-SPI shows no main window."""
    frames = [top for top in accessible(session, pid)
              if top["role"] == "frame" and top["name"] == TITLE]
    if len(frames) != 1:
        return None
    central = [child for child in frames[0]["children"] if child["role"] == "filler"]
    check(len(central) == 1, "the window has no central area for AT-SPI")
    return [(c["name"], c["description"]) for c in central[0]["children"] if c["role"] == "label"]


class Fixture:
    """The compositor, its bus and the launcher's copy, shared by the cases; each case
    starts a launcher of its own."""

    def __init__(self, kovrane, fake_emulator, entry, scratch, processes):
        scratch.chmod(0o755)  # for nobody
        self.session = session = Session(scratch, processes)
        session.folder("shots")
        self.work = session.folder("work")
        # Copies that nobody can reach wherever the build tree is; the launcher keeps
        # its name, from which Qt makes the app id.
        bin_dir = session.folder("bin")
        self.kovrane = str(bin_dir / "kovrane")
        shutil.copy(kovrane, self.kovrane)
        shutil.copy(fake_emulator, self.work / "vexlun2")
        (self.work / ROM).write_bytes(b"\0" * 16)
        shutil.copy(ATSPI_TREE, bin_dir)
        for path in (self.kovrane, self.work / "vexlun2", self.work / ROM):
            shutil.chown(path, "nobody", "nogroup")
        # The app id the desktop finds the launcher's entry and icon by.
        self.app_id = entry.name.removesuffix(".desktop")
        self.started = session.start_compositor(self.app_id)
        saw(f"sway on {session.env['WAYLAND_DISPLAY']}")
        session.start_bus()
        self.launchers = []

    def launcher(self, name, **extra_env):
        launcher = Launcher(self.session, self.kovrane, name, **extra_env)
        self.launchers.append(launcher)
        return launcher

    def user_launcher(self, name):
        """A launcher as a user sees it, with a screen reader's view on AT-SPI, once the
        compositor has its window, floating at its size, with its app id; and its first
        picture, once painted."""
        launcher = self.launcher(name, QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1")
        window = launcher.window(TITLE)
        check(window["type"] == "floating_con", f"the window is a {window['type']}, not floating")
        for what in ("window_rect", "geometry"):
            size = (window[what]["width"], window[what]["height"])
            check(size == (330, 500), f"the window's {what} is {size}, not 330x500")
        check(window["app_id"] == self.app_id, f"the window's app id is {window['app_id']!r}")
        differences = []

        def painted():
            # The window is mapped before it has painted, and placed after it is mapped.
            shot = launcher.screenshot(f"{name}-start.png")
            differences.append(difference_from_picture(shot, self.session.scratch))
            return shot if differences[-1] < 0.03 else None

        try:
            launcher.first = wait_for("the picture", painted, timeout=10)
        except Failure:
            if not differences:
                raise
            raise Failure(f"the top 330x250 is never the picture: {differences[-1]:.4f} (RMS) away")
        launcher.placed = window
        return launcher

    def closed(self, launcher):
        """The compositor's close: status 0, the window gone from its tree, nothing printed."""
        status = launcher.close(self.app_id)
        output = launcher.output()
        check(status == 0, f"kovrane ended with status {status} after the compositor's "
              f"close; it printed: {output}")
        wait_for("the window to leave the compositor's tree",
                 lambda: not self.session.windows(launcher.process.pid))
        check(output == "", f"kovrane printed: {output}")
        saw("the compositor's close: kovrane ended with status 0, the window left the "
            "compositor's tree, nothing on its standard error")


def protocol(fixture):
    """The requests the launcher makes of the compositor for its window, and for the
    error box that Alt+S opens without a ROM."""
    session = fixture.session
    launcher = fixture.launcher("traced", WAYLAND_DEBUG="1")
    launcher.window(TITLE)
    saw(f"the window appeared {time.monotonic() - fixture.started:.2f} s after sway started")

    def sent_once(toplevel, request, arguments):
        values = [args for name, args in toplevel if name == request]
        check(values and set(values) == {arguments},
              f"xdg_toplevel.{request} was sent with {values}, not ({arguments})")
        saw(f"xdg_toplevel.{request}({arguments}), {len(values)} time(s)")

    toplevels = requests(launcher.output(), "xdg_toplevel")
    check(len(toplevels) == 1, f"kovrane made {len(toplevels)} toplevels: {toplevels}")
    (main, sent), = toplevels.items()
    for request, arguments in (("set_title", f'"{TITLE}"'), ("set_app_id", f'"{fixture.app_id}"'),
                               ("set_min_size", "21, 22"), ("set_max_size", "330, 500")):
        sent_once(sent, request, arguments)

    # sway gives the new window the keyboard.
    session.keys("-M", "alt", "-k", "s", "-m", "alt")
    box = launcher.window("Error")
    check(box["type"] == "floating_con", f"the error box is a {box['type']}, not floating")
    saw(f"Alt+S: a floating box {box['name']!r}, "
        f"{box['window_rect']['width']}x{box['window_rect']['height']}")
    boxes = {obj: sent for obj, sent in requests(launcher.output(), "xdg_toplevel").items()
             if obj != main}
    check(len(boxes) == 1, f"Alt+S made {len(boxes)} toplevels: {boxes}")
    (_, sent), = boxes.items()
    sent_once(sent, "set_title", '"Error"')
    sent_once(sent, "set_parent", f"xdg_toplevel@{main}")
    session.keys("-k", "Return")
    wait_for("the box to close", lambda: [w["name"] for w in launcher.windows()] == [TITLE])
    saw("Return closed the box")

    # Exit by keyboard here; the compositor's close ends the other runs.
    session.keys("-M", "alt", "-k", "x", "-m", "alt")
    status = launcher.wait()
    wait_for("the window to leave the compositor's tree",
             lambda: not session.windows(launcher.process.pid))
    check(status == 0, f"kovrane ended with status {status} after Alt+X")
    saw("Alt+X: the traced run ended with status 0")


def window(fixture):
    """The window as the compositor places it and a user sees it, its labels on AT-SPI,
    and the tick, seen in the indicator: it goes with Alt+U and comes back with the next."""
    session = fixture.session
    launcher = fixture.user_launcher("window")
    placed = launcher.placed
    saw(f"floating window {placed['window_rect']['width']}x{placed['window_rect']['height']}"
        f" (geometry {placed['geometry']}), app id {placed['app_id']!r}, "
        f"at {placed['rect']['x']},{placed['rect']['y']} with its border")
    ticked = launcher.first
    picture_checks(ticked, session.scratch)
    labels = [("No ROM loaded", ""), ("Using default BIOS", "")]
    shown = wait_for("the labels on AT-SPI",
                     lambda: accessible_labels(session, launcher.process.pid), timeout=10)
    check(shown == labels, f"before any choice, AT-SPI shows {shown}")

    tick = dark_pixels(ticked, INDICATOR)
    session.keys("-M", "alt", "-k", "u", "-m", "alt")
    unticked = wait_for("the tick to go", lambda: (
        shot := launcher.screenshot("unticked.png")) and dark_pixels(shot, INDICATOR) <= tick - 10
        and shot)
    session.keys("-M", "alt", "-k", "u", "-m", "alt")
    wait_for("the tick to come back", lambda: same_area(launcher.screenshot("again.png"), ticked,
                                                        INDICATOR))
    saw(f"Alt+U took the tick from the check box ({tick} dark pixels in its indicator, "
        f"{dark_pixels(unticked, INDICATOR)} after), and Alt+U put it back")
    fixture.closed(launcher)


def rom_dialog(fixture):
    """The ROM chosen in the dialog starts the emulator with its whole path and the
    launcher's environment; AT-SPI reads the path; without the emulator in its folder,
    Start fails and the box says why."""
    session, work = fixture.session, fixture.work
    launcher = fixture.user_launcher("dialog")
    # Load ROM and About share Alt+A: its first press gives Load ROM the focus.
    session.keys("-M", "alt", "-k", "a", "-m", "alt", "-k", "space")
    dialog = launcher.window("Load a ROM")
    saw(f"Alt+A and Space opened the dialog {dialog['name']!r}")
    session.keys(ROM, "-k", "Return")
    record = wait_for("the emulator to start", lambda: list(work.glob("launch-*.args")))
    check(len(record) == 1, f"{len(record)} emulators started")
    arguments = record[0].read_text().splitlines()
    expected = ["./vexlun2", str((work / ROM).resolve())]
    check(arguments == expected, f"the emulator got {arguments}, not {expected}")
    saw(f"typing {ROM} and Return started the emulator as {' '.join(arguments)}")
    environment = read_environment(str(record[0]).removesuffix(".args") + ".env")
    check(environment == launcher.env, "the emulator's environment is not the launcher's: "
          f"{sorted(set(environment.items()) ^ set(launcher.env.items()))}")
    saw(f"the emulator got the launcher's environment, its {len(environment)} variables and "
        "nothing else")
    wait_for("the dialog to close", lambda: [w["name"] for w in launcher.windows()] == [TITLE])
    labels = [(ROM, expected[1]), ("Using default BIOS", "")]
    shown = accessible_labels(session, launcher.process.pid)
    check(shown == labels, f"after the ROM was chosen, AT-SPI shows {shown}")
    saw(f"AT-SPI: the ROM's label {shown[0][0]!r}, its whole path {shown[0][1]!r} as its "
        "description")

    (work / "vexlun2").rename(session.scratch / "vexlun2")
    try:
        session.keys("-M", "alt", "-k", "s", "-m", "alt")
        launcher.window("Error")
        alerts = wait_for("the failed start's box on AT-SPI", lambda: [
            top for top in accessible(session, launcher.process.pid)
            if top["role"] == "alert" and top["name"] == "Error"], timeout=10)
    finally:
        (session.scratch / "vexlun2").rename(work / "vexlun2")
    texts = [child["name"] for child in alerts[0]["children"] if child["role"] == "label"]
    reason = [f"Error launching {expected[1]}", f"There is no vexlun2 in {os.path.realpath(work)}: "
              "start the launcher from the folder that holds the emulator."]
    check(texts == reason, f"the failed start's box says {texts}")
    saw(f"Alt+S with no vexlun2 in its folder: AT-SPI reads the box {texts}")
    session.keys("-k", "Return")
    wait_for("the box to close", lambda: [w["name"] for w in launcher.windows()] == [TITLE])
    fixture.closed(launcher)


CASES = {
    "the protocol": protocol,
    "the window and its tick": window,
    "the ROM dialog and a failed start": rom_dialog,
}


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("kovrane", type=Path)
    parser.add_argument("fake_emulator", type=Path)
    parser.add_argument("desktop_entry", type=Path)
    arguments = parser.parse_args()

    began = time.monotonic()

    def body(scratch, processes):
        fixture = Fixture(arguments.kovrane, arguments.fake_emulator, arguments.desktop_entry,
                          scratch, processes)
        return run_cases(CASES, fixture, after=lambda: kill_launchers(fixture))

    status = run_checks("wayland", TIME_LIMIT, body)
    if status == 0:
        print(f"wayland window: all checks passed in {time.monotonic() - began:.1f} s")
    return status


def kill_launchers(fixture):
    """Ends what a case left running (one that failed), so that the next has the keyboard."""
    for launcher in fixture.launchers:
        if launcher.process.poll() is None:
            os.killpg(launcher.process.pid, 9)
            launcher.process.wait()
    fixture.launchers.clear()


if __name__ == "__main__":
    sys.exit(main())
