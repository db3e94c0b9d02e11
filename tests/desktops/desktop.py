#!/usr/bin/python3
# SPDX-FileCopyrightText: The Kovrane developers
# SPDX-License-Identifier: GPL-3.0-or-later
"""Runs the launcher under a desktop's own compositor or window manager and
checks it from outside, as a user of that desktop sees and works it.

    desktop.py DESKTOP KOVRANE FAKE_EMULATOR [--screenshot FILE [--look LOOK]]
               [--storm ROUNDS [--count]] [--keep FOLDER]

DESKTOP is a row of harness/desktops.py's DESKTOPS, whose Session each run
has: an X server of its own (Xvfb) with a session bus, the desktop's portal
where it has one, and the desktop's compositor or window manager in it, started
with the variables that desktop's session sets. The launcher is started as the
session starts programs, with the session's environment (no QT_QPA_PLATFORM),
in a folder with the fake emulator as ./vexlun2 and a ROM. What is checked is
what the screen shows, in named cases (cases()), each reported on its own:

- the window whole: the window's content is found on the screen by its
  picture, and every control of its known layout is there, inside the screen,
  its text legible (WCAG 2's contrast, 4.5:1 at least), with the window's
  background between them, light;
- the frame: a title bar over the content, with the caption in it, and no
  frame button that does nothing for this window (each but the close is
  clicked, on a launcher of its own, and must change what the screen shows,
  the launcher running on; a window it moves, as a maximize does, must show
  whole where it went);
- the keys: Tab walks the controls in their order (the focus seen moving on the
  screen), Alt+U takes the tick and gives it back, Alt+S without a ROM opens a
  box that Return closes; where Qt draws the frame (Desktop.qt_frame), the
  launcher's title bar changes while the box has the keyboard;
- the dialog, on a launcher of its own: Alt+A and Space open the ROM dialog, the one
  expected there, the desktop's own (GTK's on GNOME and
  Xfce, KDE's on Plasma 6) or Qt's own, in the launcher's folder with the ROM
  filter (read on AT-SPI); the ROM's name typed into it and Return start the
  emulator with the ROM's whole path and the session's environment, nothing
  more; Start starts it again;
- the desktop's own closes (its close key, the frame's close button, the window
  manager's close on X11), each on a launcher of its own: it must end within
  1 s with status 0, having printed nothing, and its window leave the screen
  before the next launcher starts;
- each look of the desktop's that its users pick (Desktop.looks: its dark
  style), chosen as its settings choose it, on a launcher of its own: the window
  whole as above, its background dark in a dark look and light in a light one,
  and a dark look's file dialog dark too; Alt+U's tick, standing out 3:1 at least
  from the empty box; the dialog as above. The setting is put back after;
- where the desktop tells programs of a change of its style (Desktop.restyle: GNOME's
  portal), the style changed to its dark one and back while a launcher runs: the window
  whole as above, dark, then light again;
- on a Wayland compositor, the close storm: launchers one after another, as
  tests/wayland/closestorm.py closes them on sway, each shown, given keys and closed the
  desktop's first way (its close key, else the frame's close button), must each
  end within 5 s with status 0, printing nothing.

With --storm it makes none of the other checks but runs a storm of that many
launchers; with --count too, every one whatever happens, and it prints how many
ended each way. Everything it starts runs in a process group of its own and is
stopped by its id, whatever happens. --screenshot keeps the screen as the first
launcher started (with --look, the first in that look), once every check has passed.
"""

import argparse
import os
import re
import shutil
import sys
import time
from pathlib import Path

from harness import atspi
from harness import storm as storms
from harness.cases import run_cases
from harness.desktoplauncher import Launcher
from harness.desktops import DESKTOPS, Drawing, Session, skip_reason
from harness.display import close_through_window_manager, visible_windows
from harness.layout import AUTOSTART, CONTROLS, GAPS, HEIGHT, TOP, WIDTH
from harness.processes import Failure, check, read_environment, run_checks, saw, wait_for
from harness.screen import (area_of, background_colour, changed_colour, changed_pixels,
                            colour_at, colours, column_marks, contrast, contrast_between, dark,
                            hex_colour, rmse, row_means, same_area, save)

TIME_LIMIT = 240  # seconds for the whole run; each wait has its own, shorter limit
CLOSE_LIMIT = 1.0  # seconds from the desktop's close to the launcher's exit
# The close storm's launchers on a Wayland compositor, after the checks: a fault of
# closing that shows in 1 close in 10 fails it 7 times in 8 ((9/10)^20 < 1/8). Qt's
# own teardown, which hangs after 1 close in 8 to 14 on sway (tests/wayland/closestorm.py),
# hung after 1 of 500 under KWin 5.27 and after none of 30 to 100 under weston, KWin
# 6.3 or mutter 48: too seldom here for a storm of a test's length to show it.
STORM_ROUNDS = 20
ROM = "game.rom"
# The controls that take the keyboard focus, in their Tab order.
TAB_ORDER = ["Load ROM", "Load BIOS", "Start", "About", AUTOSTART, "Exit"]
# WCAG 2's contrast ratios: a text's against its background, and a control's state (a
# check box's tick) against what shows without it.
LEGIBLE, VISIBLE = 4.5, 3.0
# Where each control's text is read against its background: the control, but for the
# check box, whose box (indicator()) stands out on its own.
TEXTS = {**CONTROLS, AUTOSTART: (30, 310, 210, 20)}
# Where nothing but the window's background may show, inside the content.
BACKGROUND = {
    **GAPS,
    # Above the status bar, whose top some styles (Breeze) draw as a line.
    "under Exit and About": (0, 472, 300, 6),
    "right of the labels": (322, 265, 8, 205),
}


def whole_window(launcher, shot, x, y, dark_look=None, picture_limit=0.03, edge=0):
    """Every control of the layout inside the screen, its text legible, and the window's
    background around them: dark where the launcher's look is dark (or dark_look says
    so), light otherwise. The picture within picture_limit (RMS) of the drawing stretched
    as Qt stretches it; the background edge pixels in from each side of its areas, where
    the layout's edges fall inside the screen's pixels and Qt blends them (a display
    scale of 1.75)."""
    sx, sy, sw, sh = launcher.session.screen
    _, _, width, height = launcher.scaled((0, 0, WIDTH, HEIGHT))
    check(sx <= x and sy <= y and x + width <= sx + sw and y + height <= sy + sh,
          f"the window's content at {x},{y} is not inside the screen {launcher.session.screen}")
    content = area_of(shot, (x, y, width, height))
    offset = rmse(area_of(content, launcher.scaled(TOP)), launcher.picture(launcher.scale))
    check(offset < picture_limit, f"the window's top {top_size(launcher)} differs from its "
          f"picture by {offset:.4f} (RMS): the picture is cut off or covered")
    areas = {name: tuple(a + b for a, b in zip(launcher.scaled(area),
                                               (edge, edge, -2 * edge, -2 * edge)))
             for name, area in BACKGROUND.items()}
    background = colour_at(content, *areas["under the picture"][:2])
    for name, area in areas.items():
        count = colours(content, area)
        plain = colour_at(content, *area[:2])
        check(count == 1 and plain == background,
              f"the window's background {name} is not plain {background}: {count} colours "
              f"({plain} at its top left): the window may be cut off")
    shown = "dark" if dark(background) else "light"
    if dark_look is None:
        dark_look = bool(launcher.look and launcher.look.dark)
    wanted = "dark" if dark_look else "light"
    check(shown == wanted, f"the window's background is {shown} ({hex_colour(background)}), "
          f"not {wanted}")
    ratios = {name: contrast(content, launcher.scaled(area)) for name, area in TEXTS.items()}
    for name, ratio in ratios.items():
        check(ratio >= LEGIBLE, f"{name!r} at {TEXTS[name]} shows no legible text: it stands "
              f"out {ratio:.2f}:1 from its background "
              f"({hex_colour(background_colour(content, launcher.scaled(TEXTS[name])))})")
    saw(f"the whole window at {x},{y}, {width}x{height} (the layout at {launcher.scale:.3f}): "
        f"the picture, every control's text (contrast {min(ratios.values()):.1f}:1 at least) "
        f"and the {shown} background ({hex_colour(background)}) between them, inside the "
        "screen")


def top_size(launcher):
    return "x".join(map(str, launcher.scaled(TOP)[2:]))


def glyphs(shot, area):
    """Dark marks (text, button symbols) in a strip of the screen, left to right: (start, end)
    columns of runs of columns with dark pixels, runs closer than 7 columns taken as one."""
    found = []
    for index, marked in enumerate(column_marks(shot, area)):
        if marked:
            if found and index - found[-1][1] < 7:
                found[-1][1] = index
            else:
                found.append([index, index])
    return [tuple(g) for g in found]


def title_bar(launcher, shot):
    """The frame's title bar over the content: its area on the screen.
    Its rows are those above the content that are mostly light, as every frame here is."""
    x, y = launcher.origin
    width = launcher.scaled((0, 0, WIDTH, HEIGHT))[2]
    top = max(0, y - 80)
    rows = 0
    for mean in reversed(row_means(shot, (x, top, width, y - top)) if y > top else []):
        if mean < 0.5:
            break
        rows += 1
    check(rows >= 18, f"no title bar over the window: {rows} light rows above its content")
    # Within the content's columns and under the top rows, clear of the frame's corners.
    return (x + 4, y - rows + 3, width - 8, rows - 3)


def frame_checks(launcher, shot):
    """A title bar with the caption; its buttons: (close button's centre on the screen, others).
    A compositor may draw a new window's frame, or draw it as the active window's, a while
    after its content, or once the pointer is on the window, as a user's is when they look
    at it: the checks are made again on new screenshots, with the pointer on the content
    from the second on, until they pass, for 5 s at most."""
    failures = []

    def passed():
        try:
            return frame_of(launcher, failures[-1][1] if failures else shot)
        except Failure as failure:
            if not failures:
                point_at_content(launcher)
            failures.append((failure, launcher.screenshot("frame.png")))
            return None

    try:
        return wait_for("the window's frame", passed, timeout=5)
    except Failure:
        if not failures:
            raise
        raise failures[-1][0] from None


def point_at_content(launcher):
    """The pointer onto the window's picture. A nested compositor takes the keys where the
    pointer is; an X11 one gives the new window the keyboard."""
    x, y, _, _ = launcher.on_screen((165, 125, 0, 0))
    launcher.session.x("xdotool", "mousemove", str(x), str(y))
    time.sleep(0.3)  # the frame redrawn


def frame_of(launcher, shot):
    """frame_checks() on one screenshot."""
    ax, ay, aw, ah = area = title_bar(launcher, shot)
    marks = glyphs(shot, area)
    middle = aw // 2
    # The caption: the marks round the middle, a word's space apart at most.
    central = [i for i, g in enumerate(marks) if g[0] <= middle + 40 and g[1] >= middle - 40]
    check(central, f"the title bar ({aw}x{ah} at {ax},{ay}) has no caption in its middle: "
          f"marks at {marks}")
    first, last = central[0], central[-1]
    while first > 0 and marks[first][0] - marks[first - 1][1] < 12:
        first -= 1
    while last + 1 < len(marks) and marks[last + 1][0] - marks[last][1] < 12:
        last += 1
    start, end = marks[first][0], marks[last][1]
    check(end - start >= 60, f"the caption is only {end - start} pixels wide: marks at {marks}")
    buttons = [g for g in marks if g[1] < start or g[0] > end]
    check(buttons, f"the title bar has no buttons beside its caption: marks at {marks}")
    # The close button is the outermost, on the side the buttons are.
    right = [g for g in buttons if g[0] > end]
    close = right[-1] if right else buttons[0]
    others = [g for g in buttons if g != close]

    def centre(g):
        return (ax + (g[0] + g[1]) // 2, ay + ah // 2)

    saw(f"a title bar {ah} pixels high with a caption {end - start} pixels wide in its middle, "
        f"{len(buttons)} button(s) beside it")
    return centre(close), [centre(g) for g in others]


def x_window_checks(launcher):
    """Where the launcher's window is an X client (on X11, or through Xwayland), the
    window manager's own account of it: its title, and a frame it has put around it."""
    display = launcher.session.env.get("DISPLAY")
    found = visible_windows(launcher.process.pid, launcher.session.env)
    if not found:
        return None
    check(len(found) == 1, f"the launcher shows {len(found)} windows on {display}")
    window = str(found[0])
    props = launcher.session.x("xprop", "-id", window, "_NET_WM_NAME", "_NET_FRAME_EXTENTS",
                               display=display)
    check('"Kovrane GUI v2.0"' in props, f"the X window's title: {props}")
    extents = re.search(r"_NET_FRAME_EXTENTS\(CARDINAL\) = (\d+), (\d+), (\d+), (\d+)", props)
    check(extents and int(extents[3]) > 0,
          f"the window manager has put no frame with a title bar around the window: {props}")
    saw(f"on {display} the window manager framed the X window {window} "
        f"(frame extents {', '.join(extents.groups())})")
    return window


def moved_window_check(launcher):
    """After a frame button's click, which must have left the launcher running: a window it
    moved (a maximize) must show whole where it went. One that no longer shows (a minimize)
    is not looked for further, nor one still where it was."""
    before = launcher.origin
    try:
        shot, x, y = launcher.find_window("button-moved.png", timeout=0)
    except Failure:
        launcher.running()
        saw("the window is off the screen after the click")
        return
    if (x, y) != before:
        whole_window(launcher, shot, x, y)


def button_check(launcher, button, shot):
    """A frame button other than the close must do something: the window must change, and
    the launcher go on running."""
    bx, by = button
    launcher.session.click(bx, by)
    clicked = time.monotonic()
    launcher.wait_for_change(f"the window to change after a click on the frame's button at "
                             f"{bx},{by} (one that does nothing for this window)", shot,
                             (0, 0, WIDTH, HEIGHT), "button-clicked.png", timeout=5)
    # And the launcher still there a second after the click: the change may be its end.
    time.sleep(max(0.0, clicked + 1 - time.monotonic()))
    launcher.running()
    saw(f"the frame's button at {bx},{by} changes the window")


def changed_controls(launcher, before, after):
    """The controls that take the focus whose look differs between two screenshots."""
    return [name for name in TAB_ORDER
            if not same_area(before, after, launcher.on_screen(CONTROLS[name]))]


def new_window(launcher, before, name):
    """Whether another window shows: the screen differs from before in a large area."""
    count = changed_pixels(launcher.screenshot(name), before)
    return f"{count} pixels changed" if count > 5000 else None


class Focus:
    """Which control has the keyboard focus, as the screen shows it: when a key moves it,
    the control that had it and the one that gets it change their look."""

    def __init__(self, launcher):
        self.launcher, self.control = launcher, None
        point_at_content(launcher)
        self.shot = launcher.still("focus.png")[0]

    def key(self, key, name):
        """Presses the key and returns the control the focus moved to."""
        self.launcher.session.keys(key)
        self.launcher.wait_for_change(f"{key} to move the focus", self.shot,
                                      (0, 260, WIDTH, 215), name)
        time.sleep(0.3)  # the whole repaint
        self.settle(name)
        return self.control

    def settle(self, name):
        """Takes the screen as it is now, and the focus from what changed."""
        after = self.launcher.screenshot(name)
        moved = [c for c in changed_controls(self.launcher, self.shot, after) if c != self.control]
        check(len(moved) <= 1, f"the focus went to {moved} at once, from {self.control}")
        if moved:
            self.control = moved[0]
        self.shot = after


def indicator(launcher):
    """The check box's tick on the screen: the style's box, of a size of its own, at the
    left of the check box and in the middle of its height."""
    x, y, _, h = launcher.on_screen(CONTROLS[AUTOSTART])
    return (x, y + (h - 20) // 2, 20, 20)


def tick_checks(launcher, focus):
    """Alt+U takes the check box's tick and gives it back, as the screen shows it: its box
    changes each time, and the tick stands out from the empty box (the focus, on the check
    box in both, drawn the same) at VISIBLE:1 at least."""
    box = indicator(launcher)
    shots = [focus.shot]
    for what in ("take the tick", "give the tick back"):
        launcher.session.keys("alt+u")
        wait_for(f"Alt+U to {what}", lambda: not same_area(
            launcher.screenshot("tick.png"), shots[-1], box))
        time.sleep(0.4)  # the box is shown pressed for a moment first
        shots.append(launcher.screenshot(f"tick-{len(shots)}.png"))
    ratio = contrast_between(shots[1], shots[2], box)
    check(ratio >= VISIBLE, f"the tick stands out only {ratio:.2f}:1 from the empty box")
    focus.settle("tick.png")
    saw(f"Alt+U took the tick and gave it back (the focus on {focus.control!r}): the tick "
        f"stands out {ratio:.1f}:1 from the empty box")


def key_checks(launcher):
    """Tab's order, Alt+U, Alt+S's box: as the screen shows them. Returns the focus."""
    session = launcher.session
    focus = Focus(launcher)
    walk = [focus.key("Tab", f"tab-{step}.png") for step in range(len(TAB_ORDER) + 1)]
    start = TAB_ORDER.index(walk[0])
    expected = [TAB_ORDER[(start + i) % len(TAB_ORDER)] for i in range(len(walk))]
    check(walk == expected, f"Tab walks {walk}, not {expected}")
    saw(f"Tab walks {' -> '.join(walk)}")

    tick_checks(launcher, focus)

    before = focus.shot
    session.keys("alt+s")
    box = wait_for("Alt+S's box", lambda: new_window(launcher, before, "box.png"))
    if session.desktop.qt_frame:
        # The box has the keyboard: the launcher's title bar is drawn as inactive, or is
        # covered by the box where the compositor put it over the title bar.
        wait_for("the launcher's title bar to show it inactive while its box shows",
                 lambda: not same_area(launcher.screenshot("box-title.png"), before,
                                       title_strip(launcher)), timeout=5)
    session.keys("Return")
    wait_for("Return to close the box",
             lambda: not new_window(launcher, before, "after-box.png"))
    keyboard_again(launcher, before, (0, 0, WIDTH, HEIGHT), "after-box.png")
    focus.settle("after-box.png")
    saw(f"Alt+S without a ROM opened a box ({box}), Return closed it")
    return focus


def file_dialog(launcher):
    """The launcher's file dialog as AT-SPI shows it: (whose it is, "GTK", "KDE" or "" for
    Qt's own; the folder it is in; the filter it shows). GTK's is a file chooser, its path
    bar with the folder's button pressed (GTK serves it whenever the session's
    accessibility bus is there). Qt's own and KDE's are Qt dialogs, with a box that lists
    the launcher's filters and one that names the folder's path; KDE's also shows the path
    as a row of buttons, a folder each, from the root down."""
    import pyatspi

    os.environ["DBUS_SESSION_BUS_ADDRESS"] = launcher.session.env["DBUS_SESSION_BUS_ADDRESS"]

    def filter_boxes(dialog):
        return [box for box in atspi.find(dialog, pyatspi.ROLE_COMBO_BOX)
                if any(item.name.startswith("All files")
                       for item in atspi.find(box, pyatspi.ROLE_LIST_ITEM))]

    def dialogs():
        tops = atspi.top_levels(launcher.process.pid)
        # A Qt dialog that a platform theme's stands in for is there too, without controls.
        return [top for top in tops if top.getRole() == pyatspi.ROLE_FILE_CHOOSER
                or top.getRole() == pyatspi.ROLE_DIALOG and filter_boxes(top)]

    found = wait_for("the file dialog on AT-SPI", dialogs, timeout=10)
    check(len(found) == 1, f"the launcher shows {len(found)} file dialogs on AT-SPI")
    dialog = found[0]
    if dialog.getRole() == pyatspi.ROLE_FILE_CHOOSER:
        folders = [b.name for b in atspi.find(dialog, pyatspi.ROLE_TOGGLE_BUTTON)
                   if b.getState().contains(pyatspi.STATE_CHECKED)]
        filters = [c.name.strip() for c in atspi.find(dialog, pyatspi.ROLE_COMBO_BOX)]
        check(len(folders) == 1 and len(filters) == 1,
              f"GTK's dialog's path bar shows {folders}, its filters {filters}")
        return "GTK", folders[0], filters[0]
    paths = [box.name for box in atspi.find(dialog, pyatspi.ROLE_COMBO_BOX)
             if box.name.startswith("/")]
    filters = [box.name.strip() for box in filter_boxes(dialog)]
    check(len(paths) == 1 and len(filters) == 1,
          f"the dialog names the paths {paths}, the filters {filters}")
    path = Path(paths[0])  # without KDE's slash at the end
    buttons = [b.name for b in atspi.find(dialog, pyatspi.ROLE_PUSH_BUTTON)
               if b.getState().contains(pyatspi.STATE_SHOWING)]
    parts = list(path.parts)
    kde = any(buttons[i:i + len(parts)] == parts for i in range(len(buttons)))
    return "KDE" if kde else "", str(path), filters[0]


def keyboard_again(launcher, before, area, name):
    """Waits until the window has the keyboard back after a box or dialog of its own went:
    its title bar, or the area (of the content) with the focus in it, drawn as before
    (weston gives the keyboard back about a second after the box goes)."""
    def back():
        shot = launcher.screenshot(name)
        return (same_area(shot, before, title_strip(launcher))
                or same_area(shot, before, launcher.on_screen(area)))

    wait_for("the window to have the keyboard again", back)


def title_strip(launcher):
    """A strip of the title bar over the window's content, which shows whether the window
    is active."""
    x, y, width, _ = launcher.on_screen((0, 0, WIDTH, HEIGHT))
    return (x, y - 20, width, 16)


def dialog_checks(launcher, focus):
    """Alt+A moves the focus between Load ROM and About; on Load ROM, Space opens the
    dialog, where the ROM's name and Return start the emulator; Start starts it again."""
    session = launcher.session
    for press in range(2):
        control = focus.key("alt+a", f"alt-a-{press}.png")
        check(control in ("Load ROM", "About"), f"Alt+A gave the focus to {control!r}")
        if control == "Load ROM":
            break
    check(control == "Load ROM", "Alt+A pressed twice never gave Load ROM the focus")
    before = focus.shot
    session.keys("space")
    opened = wait_for("the ROM dialog", lambda: new_window(launcher, before, "dialog.png"))
    saw(f"Alt+A and Space opened the ROM dialog ({opened})")
    time.sleep(1)  # the dialog reads its folder
    whose, folder, shown = file_dialog(launcher)
    names = {"GTK": "GTK's", "KDE": "KDE's", "": "Qt's own"}
    look = ""
    if launcher.look and launcher.look.dark:
        # Over the light picture and the dark window, most of what the dialog changes on
        # the screen is its background.
        colour = changed_colour(launcher.screenshot("dialog-look.png"), before)
        check(dark(colour), f"{names[whose]} file dialog is light ({hex_colour(colour)}) "
              f"in {launcher.look.name}")
        look = f"dark ({hex_colour(colour)}), "
    expected = launcher.dialog()
    check(whose == expected, f"the file dialog is {names[whose]}, not {names[expected]}"
          + (" (plasma-integration brings it)" if expected == "KDE" else ""))
    work = launcher.work.name if whose == "GTK" else str(launcher.work.resolve())
    check(folder == work and shown.startswith("ROM files"),
          f"{names[whose]} dialog shows the folder {folder!r} and the filter {shown!r}")
    saw(f"{names[whose]} file dialog, {look}in the folder {folder!r}, with the filter "
        f"{shown!r}")
    earlier = set(launcher.work.glob("launch-*.args"))  # the earlier cases' launchers' starts
    session.type(ROM)
    time.sleep(0.5)
    session.keys("Return")
    records = wait_for("the emulator to start", lambda: [
        r for r in launcher.work.glob("launch-*.args") if r not in earlier])
    expected = ["./vexlun2", str((launcher.work / ROM).resolve())]
    arguments = records[0].read_text().splitlines()
    check(arguments == expected, f"the emulator got {arguments}, not {expected}")
    saw(f"{ROM} typed and Return in the dialog: the emulator got {' '.join(arguments)}")
    # Whatever the launcher told Qt for this desktop stays out of the emulator's environment.
    given = read_environment(records[0].with_suffix(".env"))
    check(given == launcher.session.env, "the emulator's environment is not the session's: "
          f"{sorted(set(given.items()) ^ set(launcher.session.env.items()))}")
    saw(f"the emulator got the session's environment, its {len(given)} variables and nothing else")
    wait_for("the dialog to close", lambda: not new_window(launcher, before, "after-dialog.png"))
    time.sleep(0.3)
    check(launcher.output() == "", f"kovrane printed as its dialog closed: {launcher.output()}")
    keyboard_again(launcher, before, CONTROLS["Load ROM"], "after-dialog.png")

    session.keys("alt+s")
    again = wait_for("Start to start the emulator again", lambda: [
        r for r in launcher.work.glob("launch-*.args") if r not in earlier | set(records)])
    arguments = again[0].read_text().splitlines()
    check(arguments == expected, f"Start gave the emulator {arguments}, not {expected}")
    saw(f"Alt+S started it again with {' '.join(arguments)}")


def send_close(launcher, how, button):
    """Closes the window the desktop's way; returns what was done."""
    session = launcher.session
    if how == "key":
        session.keys("+".join(session.desktop.close_key))
        return "+".join(session.desktop.close_key)
    if how == "button":
        session.click(*button)
        return f"the frame's close button at {button[0]},{button[1]}"
    if how == "window manager":
        window = x_window_checks(launcher)
        check(window, "the launcher has no X window for the window manager to close")
        close_through_window_manager(int(window), session.env["DISPLAY"])
        return "the window manager's close (_NET_CLOSE_WINDOW)"
    raise Failure(f"no such close: {how}")


def close(launcher, how, button):
    """Closes the window the desktop's way; the launcher must end within CLOSE_LIMIT."""
    what = send_close(launcher, how, button)
    # From the close's last event (the key or button let go, the request sent).
    began = time.monotonic()
    status = launcher.wait(what, CLOSE_LIMIT)
    elapsed = time.monotonic() - began
    output = launcher.output()
    check(status == 0, f"kovrane ended with status {status} after {what}: {output}")
    check(output == "", f"kovrane printed after {what}: {output}")
    saw(f"{what}: kovrane ended within {elapsed * 1e3:.0f} ms of the last event, with status "
        "0, printing nothing")
    launcher.wait_gone()


def storm(session, kovrane, work, rounds, counting=False):
    """Launchers one after another, as tests/wayland/closestorm.py runs them on sway: each
    shown, given keys (Tab, which repaints the buttons) and closed the desktop's
    first way (its close key, else the frame's close button). Each must end within
    storm.EXIT_LIMIT s with status 0, having printed nothing; counting, every
    round runs and one line says how many ended each way (harness/storm.py's report)."""
    drawing = Drawing(session)
    x, y, w, h = session.screen
    session.x("xdotool", "mousemove", str(x + w // 2), str(y + h // 2))
    how = session.desktop.closes[0]
    started = 0
    # The close button's place from the content's top left: the same for every window,
    # taken from the first. The compositor may put each window elsewhere (weston does, at
    # random): each is found by its picture.
    button = None

    def close_button(launcher):
        nonlocal button
        shot, x, y = launcher.find_window(f"storm-{started}.png", drawn=not button)
        if not button:
            bx, by = frame_checks(launcher, shot)[0]
            button = (bx - x, by - y)
        return x + button[0], y + button[1]

    def run_once():
        nonlocal started
        drawing.settled(0.2)
        started += 1
        launcher = Launcher(session, kovrane, work, f"storm-{started}")
        if not drawing.drawn(15):
            launcher.end()
            return ("never mapped", "the launcher showed nothing within 15 s", None)
        drawing.settled(0.2)
        if launcher.process.poll() is not None:
            return ("ended early", f"status {launcher.process.returncode} before its close: "
                    f"{launcher.output().strip()[-500:]}", None)
        if how == "button":
            session.point(*close_button(launcher))
        session.x("xdotool", "key", "--delay", "30", "Tab", "Tab", "Tab")
        if how == "button":
            session.press()
        else:
            send_close(launcher, how, None)
        # From the close's last event (the key or button let go), as in close().
        return storms.outcome(launcher.process, launcher.output, time.monotonic())

    results = storms.runs(run_once, rounds, until_failure=not counting)
    closer = "+".join(session.desktop.close_key) if how == "key" else "the frame's close button"
    storms.report(results, rounds, counting, closer)


class Fixture:
    """The desktop's session and the launchers' working folder, shared by the cases, and
    the first launcher, which the cases that only look at it and its keys share, and whose
    first screenshot --screenshot keeps. One launcher shows at a time: a case that needs a
    launcher of its own stops the one before, which is started again if a later case
    wants it."""

    def __init__(self, desktop, kovrane, fake_emulator, scratch, processes):
        missing = [tool for tool in desktop.programs if not shutil.which(tool)]
        check(not missing, f"{', '.join(missing)} missing (scripts/packages/test)")
        self.kovrane = kovrane
        self.session = Session(desktop, scratch, processes)
        self.work = scratch / "work"
        self.work.mkdir()
        shutil.copy(fake_emulator, self.work / "vexlun2")
        (self.work / ROM).write_bytes(b"\0" * 16)
        self.shown = None  # the launcher whose window shows
        self.first = None  # (launcher, its first screenshot, x, y)
        self.look_shots = {}  # the first screenshot of each look's launcher, by its name
        self.started = 0

    def launcher(self, name, look=None):
        """A launcher of its own, in a look (the desktop's own by default), once its window
        is found: (launcher, screenshot, x, y)."""
        self.stop()
        self.started += 1
        self.shown = Launcher(self.session, self.kovrane, self.work, f"{name}-{self.started}",
                              look)
        return (self.shown, *self.shown.find_window(f"{name}-{self.started}.png"))

    def first_launcher(self):
        if not self.first or self.first[0] is not self.shown:
            self.first = self.launcher("first")
        return self.first

    def stop(self):
        """Ends the launcher that shows, if any, and waits until its window has gone."""
        if self.shown:
            self.shown.stop()
        self.shown = None


def whole(fixture):
    whole_window(*fixture.first_launcher())


def frame(fixture):
    """The title bar and its caption, the window manager's account of the X window, and
    each frame button but the close, on a launcher of its own: one that works may take
    the window away."""
    launcher, shot, _, _ = fixture.first_launcher()
    _, others = frame_checks(launcher, shot)
    x_window_checks(launcher)
    for index in range(len(others)):
        launcher, shot, _, _ = fixture.launcher(f"button-{index}")
        button_check(launcher, frame_checks(launcher, shot)[1][index], shot)
        moved_window_check(launcher)


def keys(fixture):
    launcher = fixture.first_launcher()[0]
    key_checks(launcher)
    check(launcher.output() == "", f"kovrane printed: {launcher.output()}")


def dialog(fixture):
    launcher = fixture.launcher("dialog")[0]
    focus = Focus(launcher)
    # A new window draws no focus until a key moves it (Tab from Load ROM, where it starts).
    focus.key("Tab", "dialog-tab.png")
    dialog_checks(launcher, focus)
    check(launcher.output() == "", f"kovrane printed: {launcher.output()}")


def closes(fixture):
    """Each of the desktop's closes on a launcher of its own."""
    for how in fixture.session.desktop.closes:
        launcher, shot, _, _ = fixture.launcher(f"close-{how.replace(' ', '-')}")
        close(launcher, how, frame_checks(launcher, shot)[0])


def in_look(look):
    """The case of a look: chosen in the desktop's settings, with a launcher of its own
    started after, which must show its whole window (dark in a dark look, every text
    legible), the check box's tick, and its file dialog. The setting is put back after."""
    def case(fixture):
        fixture.stop()
        back = look.choose(fixture.session)
        try:
            name = re.sub(r"\W+", "-", look.name.lower())
            launcher, shot, x, y = fixture.launcher(name, look)
            fixture.look_shots[look.name] = shot
            whole_window(launcher, shot, x, y)
            focus = Focus(launcher)
            focus.key("Tab", f"{name}-tab.png")
            tick_checks(launcher, focus)
            dialog_checks(launcher, focus)
            check(launcher.output() == "", f"kovrane printed: {launcher.output()}")
        finally:
            fixture.stop()
            back()

    return case


def restyled(fixture):
    """GNOME's style changed to dark while a launcher runs, and back: its window follows
    each change, whole and legible. The setting is put back after."""
    launcher = fixture.launcher("restyled")[0]
    restyle = fixture.session.desktop.restyle
    try:
        for dark_look, name in ((True, "dark"), (False, "light")):
            restyle(fixture.session, dark_look)

            def turned():
                # Drawn still, as a window manager may first frame it anew for the style.
                shot, x, y = launcher.still(f"{name}.png")
                place = launcher.on_screen(BACKGROUND["under the picture"])[:2]
                return (shot, x, y) if dark(colour_at(shot, *place)) == dark_look else None

            whole_window(launcher, *wait_for(f"the window to turn {name}", turned, timeout=10),
                         dark_look=dark_look)
    finally:
        fixture.stop()
        restyle(fixture.session, False)
    check(launcher.output() == "", f"kovrane printed: {launcher.output()}")


def close_storm(fixture):
    fixture.stop()
    storm(fixture.session, fixture.kovrane, fixture.work, STORM_ROUNDS)


def cases(desktop):
    """The cases for a desktop: one for each look of its (Desktop.looks) after those in
    its own, and the close storm on a Wayland compositor only. Under GNOME,
    Qt 6.4's launcher is an XWayland client: there the storm closes an X11 window that
    mutter frames, and Qt takes it down as on X11."""
    table = {"the window whole": whole, "the frame": frame, "the keys": keys,
             "the dialog": dialog, "the desktop's closes": closes}
    table.update({f"the window in {look.name}": in_look(look) for look in desktop.looks})
    if desktop.restyle:
        table["the window as the style changes"] = restyled
    if desktop.session_type == "wayland":
        table["the close storm"] = close_storm
    return table


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("desktop", choices=sorted(DESKTOPS))
    parser.add_argument("kovrane", type=Path)
    parser.add_argument("fake_emulator", type=Path)
    parser.add_argument("--screenshot", type=Path)
    parser.add_argument("--look", help="with --screenshot, the screen as the launcher in "
                        "this look (a Look's name) first showed, rather than the first's")
    parser.add_argument("--storm", type=int, metavar="ROUNDS", help="instead of the checks, "
                        "that many launchers one after another, each closed after keys")
    parser.add_argument("--count", action="store_true", help="with --storm, every round "
                        "whatever happens, and one line of how many ended each way")
    parser.add_argument("--keep", type=Path, help="where to copy the run's screenshots and "
                        "logs when a check fails")
    arguments = parser.parse_args()
    desktop = DESKTOPS[arguments.desktop]
    skipped = skip_reason(desktop)
    if skipped:
        print(f"skipped: {skipped}")
        return 77

    def body(scratch, processes):
        status = 1
        try:
            fixture = Fixture(desktop, str(arguments.kovrane.resolve()), arguments.fake_emulator,
                              scratch, processes)
            if arguments.storm:
                status = storm(fixture.session, fixture.kovrane, fixture.work, arguments.storm,
                               arguments.count) or 0
                return status
            status = run_cases(cases(desktop), fixture)
        finally:
            if status != 0 and arguments.keep:
                shutil.copytree(scratch, arguments.keep, dirs_exist_ok=True,
                                ignore=shutil.ignore_patterns("runtime", "home"))
        shot = (fixture.look_shots.get(arguments.look) if arguments.look
                else fixture.first and fixture.first[1])
        if status == 0 and arguments.screenshot:
            check(shot is not None, f"no launcher showed in the look {arguments.look!r}")
            arguments.screenshot.parent.mkdir(parents=True, exist_ok=True)
            save(area_of(shot, fixture.session.screen), arguments.screenshot)
        return status

    began = time.monotonic()
    # A round of the storm takes one to four seconds; counting, a hang takes EXIT_LIMIT more.
    per_round = 4 + (storms.EXIT_LIMIT if arguments.count else 0)
    wayland = desktop.session_type == "wayland"
    limit = TIME_LIMIT + (arguments.storm or STORM_ROUNDS * wayland) * per_round
    status = run_checks(f"desktop-{arguments.desktop}", limit, body)
    if status == 0:
        print(f"{arguments.desktop}: all checks passed in {time.monotonic() - began:.1f} s")
    return status


if __name__ == "__main__":
    sys.exit(main())
