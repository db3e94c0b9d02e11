#!/usr/bin/python3
# SPDX-FileCopyrightText: The Kovrane developers
# SPDX-License-Identifier: GPL-3.0-or-later
"""Starts the launcher on an X display of its own (Xvfb) as each desktop starts it,
with the desktop's default font handed over by Qt's platform theme for it, and
checks that the window grows with a font larger than Qt's 12 px and that every
text is whole:

- Qt's own theme: "Sans Serif" 9 pt, 12 px (Noto Sans or DejaVu Sans);
- GNOME without Qt's GTK theme plugin: Qt's GNOME theme, the same 12 px;
- Xfce (and Cinnamon and MATE) through the GTK theme plugin: GTK's "Sans 10", 13 px;
- GNOME through it: Cantarell 11 pt from GTK's settings, 15 px;
- KDE Plasma 6: Noto Sans 10 pt from kdeglobals, 13 px, and the Breeze style
  where Qt 6 has it (Debian 13's KWin brings it).

From outside: the window's size and size limits (xwininfo, xprop), each
control where the font's scale puts it (AT-SPI), each showing its text and none
running into its right edge (a screenshot). From the window's own widgets, in
English and every language: each control's text in its real font within its
size (tests/support/textfit.h; tests/widgets/languageprobe.cpp, started as the launcher starts).

    desktopfonts.py KOVRANE LANGUAGEPROBE [LANGUAGE...]
"""

import argparse
import json
import os
import re
import subprocess
import sys
from pathlib import Path

from harness import atspi
from harness.cases import run_cases
from harness.display import (close_request, start_accessibility_bus, start_session_bus,
                             start_xvfb, visible_windows, window_size)
from harness.layout import AUTOSTART, CONTROLS
from harness.processes import check, run, run_checks, saw, wait_for
from harness.screen import dark_pixels

TIME_LIMIT = 240  # seconds for the whole run; each wait has its own, shorter limit

# name: (environment, files under XDG_CONFIG_HOME, the font Qt gives the window, its pixel size)
DESKTOPS = {
    "Qt's own theme": ({}, {}, None, 12),
    "GNOME, Qt's GNOME theme": ({"QT_QPA_PLATFORMTHEME": "gnome"}, {}, None, 12),
    "Xfce, GTK's default font": ({"XDG_CURRENT_DESKTOP": "XFCE"}, {}, None, 13),
    "GNOME, Cantarell 11 pt through GTK": (
        {"XDG_CURRENT_DESKTOP": "GNOME"},
        {"gtk-3.0/settings.ini": "[Settings]\ngtk-font-name=Cantarell 11\n"}, "Cantarell", 15),
    "KDE Plasma 6, Noto Sans 10 pt": (
        {"XDG_CURRENT_DESKTOP": "KDE", "KDE_SESSION_VERSION": "6"},
        {"kdeglobals": "[General]\nfont=Noto Sans,10,-1,5,400,0,0,0,0,0,0,0,0,0,0,1\n"},
        "Noto Sans", 13),
}
# What a desktop's session sets that would choose a theme, left out of the tests' own.
THEME_VARIABLES = ("QT_QPA_PLATFORMTHEME", "XDG_CURRENT_DESKTOP", "XDG_SESSION_DESKTOP",
                   "DESKTOP_SESSION", "KDE_SESSION_VERSION", "KDE_FULL_SESSION", "QT_FONT_DPI",
                   "QT_SCALE_FACTOR", "QT_SCREEN_SCALE_FACTORS", "GDK_SCALE", "GTK_THEME")


def near(seen, made, scale):
    """Whether each edge of seen is within a pixel of made's, scaled."""
    x, y, w, h = (value * scale for value in made)
    sx, sy, sw, sh = seen
    return all(abs(a - b) <= 1 for a, b in ((sx, x), (sy, y), (sx + sw, x + w), (sy + sh, y + h)))


def probe(languageprobe, language, env, folder):
    """What the window's own widgets say in a language: the font and the texts that do not fit."""
    folder.mkdir()
    language_env = dict(env, LANG="C.UTF-8")
    if language:
        language_env["LANGUAGE"] = language
    return subprocess.Popen([languageprobe, str(folder)], env=language_env, text=True,
                            stdout=subprocess.PIPE, stderr=subprocess.PIPE)


def desktop_case(name, settings, arguments, base_env, scratch, processes):
    variables, files, family, pixels = settings
    scale = max(1.0, pixels / 12)
    case = scratch / re.sub(r"[^a-z0-9]+", "-", name.lower())
    config = case / "config"
    for path, text in files.items():
        (config / path).parent.mkdir(parents=True, exist_ok=True)
        (config / path).write_text(text)
    config.mkdir(parents=True, exist_ok=True)
    env = dict(base_env, XDG_CONFIG_HOME=str(config), **variables)

    # The window's own widgets, in every language at once.
    probes = {language: probe(arguments.languageprobe, language, env, case / f"probe-{language}")
              for language in [""] + arguments.languages}
    fonts, styles = set(), set()
    for language, started in probes.items():
        out, err = started.communicate(timeout=60)
        what = f"{name}, {language or 'English'}"
        check(started.returncode == 0, f"{what}: the probe ended with {started.returncode}: {err}")
        seen = json.loads(out)
        fonts.add(seen["font"])
        styles.add(seen["style"])
        check(seen["controls measured"] == 8, f"{what}: {seen['controls measured']} controls")
        check(seen["unfit"] == "", f"{what}: {seen['unfit']}")
    check(len(fonts) == 1, f"{name}: the window's font differs between languages: {fonts}")
    font = fonts.pop()
    found_family, found_pixels = font.rsplit(" ", 2)[0], int(font.split(" ")[-2])
    check(found_pixels == pixels and (family is None or found_family == family),
          f"{name}: Qt gives the window {font}, not {family or 'its default'} at {pixels} px")
    saw(f"{name}: {font}, style {', '.join(sorted(styles))}; every text fits its control in "
        f"English and {len(arguments.languages)} languages")

    # The real window, as the desktop's user sees it.
    stderr = open(case / "kovrane.stderr", "w+")
    launcher = processes.start([arguments.kovrane], cwd=case, stderr=stderr,
                               stdout=subprocess.DEVNULL,
                               env=dict(env, QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1"))

    def single_window():
        check(launcher.poll() is None, f"{name}: kovrane ended with {launcher.returncode}")
        windows = visible_windows(launcher.pid)
        return windows[0] if len(windows) == 1 else None

    window = wait_for("the launcher's window", single_window)
    size = window_size(window)
    check(near((0, 0) + size, (0, 0, 330, 500), scale), f"{name}: the window is {size}")
    if scale == 1:
        check(size == (330, 500), f"{name}: the window is {size}, not 330x500")
    hints = run("xprop", "-id", str(window), "WM_NORMAL_HINTS")
    for limit, made in (("minimum", (21, 22)), ("maximum", (330, 500))):
        found = re.findall(rf"program specified {limit} size: (\d+) by (\d+)", hints)
        check(len(found) == 1 and near((0, 0) + tuple(map(int, found[0])), (0, 0) + made, scale),
              f"{name}: the {limit} size hint is {found}")

    import pyatspi

    frame = wait_for("the window on AT-SPI", lambda: atspi.main_frame(launcher.pid))
    central = atspi.central_area(frame)
    origin = central.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
    placed = {}
    for control in central:
        extents = control.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
        placed[control.name] = (extents.x - origin.x, extents.y - origin.y,
                                extents.width, extents.height)
    for text, made in CONTROLS.items():
        where = placed.get(text)
        if text == AUTOSTART:
            # Qt tells AT-SPI the check box's clickable part, the box and its
            # text, clipped to the control: it ends before the control's right
            # edge only when the text is whole.
            x, y, w, h = (value * scale for value in made)
            check(where and abs(where[0] - x) <= 1 and where[1] >= y - 1
                  and where[1] + where[3] <= y + h + 1 and where[0] + where[2] < x + w - 1,
                  f"{name}: the check box's text ends at {where}, past {made} scaled by "
                  f"{scale:.3f}")
            placed[text] = tuple(round(value * scale) for value in made)
            continue
        check(where and near(where, made, scale),
              f"{name}: {text!r} is at {where}, not {made} scaled by {scale:.3f}")

    shot = case / "screenshot.png"
    wait_for("the window to be painted", lambda: run("import", "-window", str(window), str(shot))
             is not None and dark_pixels(shot, placed["Exit"]) >= 30)
    for text, (x, y, w, h) in ((text, placed[text]) for text in CONTROLS):
        dark = dark_pixels(shot, (x, y, w, h))
        check(dark >= 30, f"{name}: {text!r} shows no text: {dark} dark pixels")
        # A text cut off by its control runs into the control's edge; a button's
        # edge is its frame, so its text must keep clear of the frame's inside.
        edge = (x + w - 2, y, 2, h) if w > 100 else (x + w - 6, y + 6, 3, h - 12)
        check(dark_pixels(shot, edge) == 0, f"{name}: {text!r} runs into its right edge")
    saw(f"{name}: window {size[0]}x{size[1]}, its limits and controls scaled by {scale:.3f}, "
        "every text shown and clear of its control's edge")

    close_request(window, env)
    check(launcher.wait(timeout=10) == 0, f"{name}: kovrane ended with {launcher.returncode}")
    stderr.seek(0)
    said = stderr.read().strip()
    check(said == "", f"{name}: kovrane said {said!r}")


def test(arguments, scratch, processes):
    unset = ("DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "DBUS_SESSION_BUS_ADDRESS",
             "LANG", "LANGUAGE", "LC_ALL", "LC_MESSAGES") + THEME_VARIABLES
    env = {key: value for key, value in os.environ.items() if key not in unset}
    runtime = scratch / "runtime"
    runtime.mkdir(mode=0o700)
    env.update(XDG_RUNTIME_DIR=str(runtime), LANG="C.UTF-8")
    env["DISPLAY"] = start_xvfb(processes, scratch / "xvfb.log", "1024x768x24")
    env["DBUS_SESSION_BUS_ADDRESS"] = start_session_bus(processes, scratch / "dbus.log", env=env)
    start_accessibility_bus(env)
    os.environ.update(env)  # for AT-SPI in this process

    def case(name, settings):
        return lambda: desktop_case(name, settings, arguments, env, scratch, processes)

    return run_cases({name: case(name, settings) for name, settings in DESKTOPS.items()})


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("kovrane")
    parser.add_argument("languageprobe")
    parser.add_argument("languages", nargs="*")
    arguments = parser.parse_args()
    arguments.kovrane = str(Path(arguments.kovrane).resolve())
    arguments.languageprobe = str(Path(arguments.languageprobe).resolve())
    status = run_checks("desktopfonts", TIME_LIMIT,
                        lambda scratch, processes: test(arguments, scratch, processes))
    if status == 0:
        print("desktop fonts: all checks passed")
    return status


if __name__ == "__main__":
    sys.exit(main())
