#!/usr/bin/python3
# SPDX-FileCopyrightText: The Kovrane developers
# SPDX-License-Identifier: GPL-3.0-or-later
"""Runs the launcher on a small screen, under the desktop its users have there, with
that desktop's font, and checks from outside that the whole window can be seen and
worked: a 7-inch 800x480 panel under Xfce and under labwc (Raspberry Pi OS's), each with
a top panel, a netbook's 1024x600 under GNOME, a handheld's 1280x800 under Plasma, and
1080p at 175 % under GNOME.

    smallscreen.py SCREEN KOVRANE FAKE_EMULATOR [--screenshot FILE]

SCREEN is a row of harness/smallscreens.py's SCREENS: the desktop (a row of
harness/desktops.py's DESKTOPS), the size of its screen, the font its settings give Qt,
a panel along the top, a display scale. The session is that desktop's
(tests/desktops/desktop.py), on an X server of that size; the launcher is started as its
session starts programs. Cases:

- the whole window: its frame inside the screen and below the panel, every
  control inside it with its text legible (WCAG 2's 4.5:1) and whole, clear of
  its control's edges, and the picture there, at the scale the window shows;
- every control where it is drawn: each clicked at the middle of where it shows
  does what it does (Start without a ROM and About a box, Load BIOS a dialog, the
  check box its tick), Load ROM's dialog with the ROM's name and Return starts the
  emulator, Start starts it again with the ROM's path, and Exit ends the
  launcher within 1 s with status 0, having printed nothing.

--screenshot keeps the screen as the launcher first showed, once every check has
passed.
"""

import argparse
import re
import shutil
import sys
import time
from pathlib import Path

from desktop import (AUTOSTART, CLOSE_LIMIT, CONTROLS, ROM, TEXTS, indicator, new_window,
                     title_bar, whole_window)
from harness.cases import run_cases
from harness.desktoplauncher import Launcher
from harness.desktops import DESKTOPS, skip_reason
from harness.display import visible_windows, window_origin, window_size
from harness.layout import HEIGHT, TOP, WIDTH
from harness.processes import check, run_checks, saw, wait_for
from harness.screen import area_of, column_marks, load, same_area, save
from harness.smallscreens import SCREENS, small_screen

TIME_LIMIT = 240  # seconds for the whole run; each wait has its own, shorter limit
# The layout's scales the window may have on the screen, in device pixels: shrunk to
# its smallest (a 9 px font, 0.78) up to a 16 px font at 175 %.
SCALES = [0.76 + 0.02 * step for step in range(90)]


def change_screen_size(session, size):
    """The X screen's size changed as xrandr changes a monitor's mode: a mode of that
    size for its one output, then the screen's size."""
    from Xlib import display
    from Xlib.ext import randr

    connection = display.Display(session.x_server)
    root = connection.screen().root
    resources = root.xrandr_get_screen_resources()
    output, crtc = resources.outputs[0], resources.crtcs[0]
    width, height = size
    name = f"{width}x{height}"
    mode = root.xrandr_create_mode(dict(
        id=0, width=width, height=height, dot_clock=width * height * 60,
        h_sync_start=width, h_sync_end=width, h_total=width, h_skew=0, v_sync_start=height,
        v_sync_end=height, v_total=height, name_length=len(name), flags=0), name).mode
    connection.xrandr_add_output_mode(output, mode)
    answer = connection.xrandr_set_crtc_config(crtc, resources.config_timestamp, 0, 0, mode,
                                               randr.Rotate_0, [output])
    check(answer.status == 0, f"RandR did not take the mode {name}: status {answer.status}")
    root.xrandr_set_screen_size(width, height, width * 254 // 960, height * 254 // 960)
    connection.sync()
    connection.close()
    session.size = size
    session.screen = session.find_screen()


class Fixture:
    """The desktop's session on the small screen, the launchers' folder, and the launcher."""

    def __init__(self, screen, kovrane, fake_emulator, scratch, processes):
        desktop = DESKTOPS[screen.desktop]
        missing = [tool for tool in desktop.programs if not shutil.which(tool)]
        check(not missing, f"{', '.join(missing)} missing (scripts/packages/test)")
        self.screen = screen
        self.session, self.panel = small_screen(screen, scratch, processes)
        self.work = scratch / "work"
        self.work.mkdir()
        shutil.copy(fake_emulator, self.work / "vexlun2")
        (self.work / ROM).write_bytes(b"\0" * 16)
        self.launcher = Launcher(self.session, kovrane, self.work, "small")
        self.launcher.scales = SCALES
        self.shot, self.x, self.y = self.launcher.find_window("small.png")
        self.first = self.shot
        if screen.changed_to:
            width, height = self.launcher.scaled((0, 0, WIDTH, HEIGHT))[2:]
            saw(f"the window {width}x{height} at {self.x},{self.y} on {screen.size}")
            change_screen_size(self.session, screen.changed_to)
            # Found anew, at whatever scale it has now.
            del self.session.scales[None]
            self.shot, self.x, self.y = self.launcher.find_window("changed.png")
            self.first = self.shot
            saw(f"the screen changed to {screen.changed_to}")

    def work_area(self):
        """The screen less the panel, on the X server's screen."""
        x, y, w, h = self.session.screen
        return (x, y + self.screen.panel, w, h - self.screen.panel)


def frame_of(fixture):
    """The window's frame on the screen (x, y, width, height) and how it is known: the
    window manager's frame extents round the X window where there is one, else the
    title bar above the content that Qt draws (Qt 6.8 on Wayland)."""
    launcher, session = fixture.launcher, fixture.session
    width, height = launcher.scaled((0, 0, WIDTH, HEIGHT))[2:]
    found = visible_windows(launcher.process.pid, session.env)
    if not found:
        _, top, _, _ = title_bar(launcher, fixture.shot)
        rows = fixture.y - top + 3
        return (fixture.x, fixture.y - rows, width, height + rows), f"a title bar of {rows} rows"
    display = session.env.get("DISPLAY")
    props = session.x("xprop", "-id", str(found[0]), "_NET_FRAME_EXTENTS", display=display)
    extents = re.search(r"= (\d+), (\d+), (\d+), (\d+)", props)
    check(extents, f"the window manager gives no frame extents: {props}")
    left, right, top, bottom = map(int, extents.groups())
    # Xwayland's screen is the nested compositor's, at its place on the X server.
    ox, oy = window_origin(found[0], dict(session.env, DISPLAY=display))
    ox, oy = ox + session.screen[0], oy + session.screen[1]
    xw, xh = window_size(found[0], dict(session.env, DISPLAY=display))
    # The picture's edges, smoothed, place and size it within a pixel or two of the
    # window's own (Qt's display scale rounds them too): the X window's are taken.
    check(abs(xw - width) <= 3 and abs(xh - height) <= 4 and abs(ox - fixture.x) <= 2
          and abs(oy - fixture.y) <= 2,
          f"the X window is {xw}x{xh} at {ox},{oy}; its picture shows the layout's "
          f"{width}x{height} at {fixture.x},{fixture.y}")
    launcher.scale = xh / HEIGHT
    fixture.x, fixture.y = launcher.origin = (ox, oy)
    return ((ox - left, oy - top, xw + left + right, xh + top + bottom),
            f"frame extents {left}, {right}, {top}, {bottom}")


def inside(area, within):
    x, y, w, h = area
    wx, wy, ww, wh = within
    return wx <= x and wy <= y and x + w <= wx + ww and y + h <= wy + wh


def whole_texts(fixture):
    """Every text clear of its control's edges: a button's of both sides inside its
    frame, a label's and the check box's of its right end, where a text cut off would
    run into it."""
    launcher, shot = fixture.launcher, load(fixture.shot)
    for name, area in TEXTS.items():
        x, y, w, h = launcher.on_screen(area)
        button = name not in ("No ROM loaded", "Using default BIOS", AUTOSTART)
        inset = 4 if button else 0
        marks = column_marks(shot, (x + inset, y + 3, w - 2 * inset, h - 6)).tolist()
        check(any(marks), f"{name!r} shows no text")
        clear_left = marks.index(True)
        clear_right = marks[::-1].index(True)
        check(clear_right >= 2 and (not button or clear_left >= 2),
              f"{name!r} runs into its control's edge: {clear_left} clear columns at its "
              f"left, {clear_right} at its right, in {w - 2 * inset}")
    saw(f"each of the {len(TEXTS)} texts clear of its control's edges")


def whole(fixture):
    launcher = fixture.launcher
    framed, known = frame_of(fixture)
    area = fixture.work_area()
    width, height = launcher.scaled((0, 0, WIDTH, HEIGHT))[2:]
    saw(f"the window {width}x{height} at {fixture.x},{fixture.y}, framed {framed[2]}x"
        f"{framed[3]} at {framed[0]},{framed[1]} ({known}): the layout at "
        f"{launcher.scale:.3f} on the screen")
    check(inside(framed, area), f"the framed window {framed} is not inside the screen "
          f"{fixture.session.screen} less its panel: {area}")
    # At a display scale of 1.75 the layout's edges fall inside device pixels: Qt 6.8
    # stretches the 3x drawing over 687x521 so that it is 0.032 (RMS) off ImageMagick's
    # (Qt 6.4: 0.004); the bottom tenth covered is 0.215 off, the right 5 % cut 0.054.
    # And it draws the picture's last row into the one under it, which it blends.
    fractional = bool(fixture.screen.qt_scale)
    whole_window(launcher, fixture.shot, fixture.x, fixture.y,
                 picture_limit=0.04 if fractional else 0.03, edge=1 if fractional else 0)
    whole_texts(fixture)


def middle(launcher, name):
    x, y, w, h = launcher.on_screen(CONTROLS[name])
    return x + w // 2, y + h // 2


def opens(fixture, name, close_keys, what):
    """Clicks the control where it is drawn: another window must show (a box, a dialog),
    which the keys close; the window must then show as before."""
    launcher, session = fixture.launcher, fixture.session
    before = launcher.screenshot("before-click.png")
    session.click(*middle(launcher, name))
    shown = wait_for(f"{name} to open {what}",
                     lambda: new_window(launcher, before, "opened.png"))
    for key in close_keys:
        session.keys(key)
    wait_for(f"{what} to close", lambda: same_area(launcher.screenshot("closed.png"), before,
                                                   launcher.on_screen(TOP)))
    saw(f"{name!r}, clicked at {middle(launcher, name)}, opened {what} ({shown})")


def launches(fixture, before):
    """The emulator's new start: its arguments, which must be the ROM's."""
    records = wait_for("the emulator to start", lambda: [
        r for r in sorted(fixture.work.glob("launch-*.args")) if r not in before])
    arguments = records[0].read_text().splitlines()
    expected = ["./vexlun2", str((fixture.work / ROM).resolve())]
    check(arguments == expected, f"the emulator got {arguments}, not {expected}")
    return records[0]


def controls(fixture):
    launcher, session = fixture.launcher, fixture.session
    opens(fixture, "Start", ["Return"], "the box of a start without a ROM")
    opens(fixture, "Load BIOS", ["Escape"], "the BIOS dialog")
    opens(fixture, "About", ["Return"], "the About box")

    box = indicator(launcher)
    for what in ("take", "give back"):
        before = launcher.screenshot("before-tick.png")
        session.click(*middle(launcher, AUTOSTART))
        wait_for(f"the click on the check box to {what} its tick", lambda: not same_area(
            launcher.screenshot("tick.png"), before, box))
        time.sleep(0.4)  # the box is shown pressed for a moment first
    saw(f"the check box, clicked at {middle(launcher, AUTOSTART)}, takes its tick and gives "
        "it back")

    before = launcher.screenshot("before-rom.png")
    session.click(*middle(launcher, "Load ROM"))
    wait_for("Load ROM to open the ROM dialog",
             lambda: new_window(launcher, before, "rom-dialog.png"))
    time.sleep(1)  # the dialog reads its folder
    session.type(ROM)
    time.sleep(0.5)
    session.keys("Return")
    first = launches(fixture, [])
    wait_for("the ROM dialog to close", lambda: same_area(
        launcher.screenshot("rom-closed.png"), before, launcher.on_screen(TOP)))
    saw(f"Load ROM's dialog, {ROM} and Return started the emulator (the tick set)")
    session.click(*middle(launcher, "Start"))
    launches(fixture, [first])
    saw(f"Start, clicked at {middle(launcher, 'Start')}, started it again with {ROM}")

    session.click(*middle(launcher, "Exit"))
    began = time.monotonic()
    status = launcher.wait("the click on Exit", CLOSE_LIMIT)
    check(status == 0 and launcher.output() == "",
          f"kovrane ended with status {status} after Exit: {launcher.output()}")
    saw(f"Exit, clicked at {middle(launcher, 'Exit')}: kovrane ended within "
        f"{(time.monotonic() - began) * 1e3:.0f} ms with status 0, printing nothing")


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("screen", choices=sorted(SCREENS))
    parser.add_argument("kovrane", type=Path)
    parser.add_argument("fake_emulator", type=Path)
    parser.add_argument("--screenshot", type=Path)
    arguments = parser.parse_args()
    screen = SCREENS[arguments.screen]
    skipped = skip_reason(DESKTOPS[screen.desktop])
    if skipped:
        print(f"skipped: {skipped}")
        return 77

    def body(scratch, processes):
        fixture = Fixture(screen, str(arguments.kovrane.resolve()), arguments.fake_emulator,
                          scratch, processes)
        status = run_cases({"the whole window": whole, "every control where it is drawn":
                            controls}, fixture)
        if status == 0 and arguments.screenshot:
            arguments.screenshot.parent.mkdir(parents=True, exist_ok=True)
            save(area_of(load(fixture.first), fixture.session.screen), arguments.screenshot)
        return status

    status = run_checks(f"smallscreen-{arguments.screen}", TIME_LIMIT, body)
    if status == 0:
        print(f"{arguments.screen}: all checks passed")
    return status


if __name__ == "__main__":
    sys.exit(main())
