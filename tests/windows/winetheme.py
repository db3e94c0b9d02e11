#!/usr/bin/python3
# SPDX-FileCopyrightText: The Kovrane developers
# SPDX-License-Identifier: GPL-3.0-or-later
"""kovrane.exe under Wine in Windows 10's and 11's light and dark mode, in the
style Qt gives that Windows (Qt 6.8: Windows 11's own, dark in dark mode; the
Vista style, always light; Qt 6.4 knows neither Windows 11 nor dark mode),
judged from screenshots: the background light or dark, every text at WCAG's
4.5:1 on its own background and whole, the check box's state (the Windows 11
style's tick is a glyph of a font Wine lacks, so there its accent fill), Tab's
focus frame moving at 3:1, Alt underlining each control's marked letter, and
the error box in the window's mode; where the case says, the mode then
switched while the launcher runs, as Windows' Settings switch it
(colourscheme_windows.cpp: the two registry values, and WM_SETTINGCHANGE
"ImmersiveColorSet" to every window), and the window and the box again; and
nothing from Wine on its themes nor from Qt.

    winetheme.py theme-VERSION-MODE --build BUILD --prefix PREFIX --session EXE
                 --switcher EXE [--translations FOLDER] [--screenshot FILE]

The cases are THEMES' (theme-10-light, theme-10-dark, theme-11-light,
theme-11-dark), each with its display scale and language. The prefix is set up
as that Windows before the launcher starts: its version (winecfg -v), its mode,
accent colour and keyboard cues (off, as on Windows) in its registry. A case
ends with status 77, a skip, where this Wine cannot be that Windows (Wine 8
knows no Windows 11) or kovrane.exe's Qt, read from the build string inside
it, is one whose looks this script does not know. --screenshot keeps the
window as it starts. How a case runs is harness/wine.py's.
"""

import re
import subprocess
import sys
from pathlib import Path
from typing import NamedTuple

import cv2
import numpy

from harness.layout import AUTOSTART, CONTROLS, GAPS, SOURCE
from harness.locales import key, translations
from harness.processes import check, run, saw, wait_for
from harness.screen import (area_of, background, change_ratios, colours, contrast,
                            contrast_ratios, grey, ink, load, save)
from harness.wine import (WATCHED, Launcher, case_arguments, click, inset, prepare, run_case,
                          scaled_area, session, set_display, skip, speak, texts_whole,
                          windows_titled)


class Theme(NamedTuple):
    """A case of Windows' colour modes, in a prefix set up as that Windows: its
    version (Wine's setting), its mode for programs (light or dark), a display
    scale (DPI) and a language, and the mode switched to while the launcher runs."""
    windows: str
    mode: str
    dpi: int
    language: str
    switch: str | None


THEMES = {
    # Windows 10 as most of its users have it: the main path.
    "theme-10-light": Theme("win10", "light", 96, "en", None),
    # Windows 10 in dark mode, its window light all the same; at 150 % in
    # Spanish, the longest texts.
    "theme-10-dark": Theme("win10", "dark", 144, "es", None),
    # Windows 11, in Qt 6.8 its own style, each mode switched to the other.
    "theme-11-light": Theme("win11", "light", 144, "es", "dark"),
    "theme-11-dark": Theme("win11", "dark", 96, "en", "light"),
}
# What the theme cases let Wine say besides WATCHED's: its themes' (uxtheme,
# comctl32's theming) errors, warnings and unimplemented parts, and DWM's errors
# and warnings. Not DWM's unimplemented parts: Wine's DwmSetWindowAttribute is a
# stub, which names the dark frame (DWMWA_USE_IMMERSIVE_DARK_MODE, 0x14) that Qt
# sets on or off for every window and Windows draws.
THEME_DEBUG = ",err+uxtheme,warn+uxtheme,fixme+uxtheme,err+theming,warn+theming,fixme+theming," \
              "err+dwmapi,warn+dwmapi"
# Windows 11's accent colour for a new user (#0078D4; the DWORD is ABGR), which
# Qt reads for its accent (a checked box's fill in the Windows 11 style): Wine
# sets none. And Wine's UserPreferencesMask without the keyboard cues (0x20 of
# its first byte): Windows shows the Alt letters' underlines and the focus
# frame only once the keyboard is used.
ACCENT = "0xffd47800"
USER_PREFERENCES = "1000028012000000"
# Relative luminance (WCAG) of a light and a dark window's background, at least
# and at most: #bcbcbc and #3e3e3e.
LIGHT, DARK = 0.5, 0.05


def qt_version(exe):
    """The Qt that kovrane.exe was built with, (major, minor), as QLibraryInfo::build()
    names it inside the program."""
    found = re.search(rb"Qt (\d+)\.(\d+)\.\d+ \(x86_64[^)]* static", Path(exe).read_bytes())
    check(found, f"{exe} names no static Qt build")
    return int(found.group(1)), int(found.group(2))


def look(qt, theme, mode=None):
    """How the launcher looks in a case's Windows and mode (its own, or the one
    given): (Qt's style, whether the window is dark), or None for a Qt whose ways
    this script does not know."""
    mode = mode or theme.mode
    if qt == (6, 4):
        # Qt 6.4 knows neither Windows 11 nor its dark mode.
        return "Vista", False
    if qt == (6, 8):
        # Qt's Vista style, which it gives Windows 10, forces Qt's light palette
        # in dark mode, as Windows 10's own programs stay light; the Windows 11
        # style draws a dark window in dark mode.
        style = "Windows11" if theme.windows == "win11" else "Vista"
        return style, style == "Windows11" and mode == "dark"
    return None


def set_theme(theme, switcher, env):
    """The prefix set up as a user of that Windows has it: its version (Wine's
    setting, which Qt reads as the system's), its mode set as Windows' Settings set
    it (by the switcher), Windows' accent colour and keyboard cues, and the display
    scale. Returns why this Wine cannot be that Windows, or None."""
    version = subprocess.run(["wine", "winecfg", "-v", theme.windows], env=env,
                             capture_output=True, text=True, timeout=60)
    if version.returncode != 0:
        return (f"{run('wine', '--version', env=env).strip()} cannot be {theme.windows}: "
                f"winecfg -v {theme.windows} refuses it")
    run("wine", "reg", "add", r"HKCU\Software\Microsoft\Windows\DWM", "/v", "AccentColor", "/t",
        "REG_DWORD", "/d", ACCENT, "/f", env=env, timeout=60)
    run("wine", "reg", "add", r"HKCU\Control Panel\Desktop", "/v", "UserPreferencesMask", "/t",
        "REG_BINARY", "/d", USER_PREFERENCES, "/f", env=env, timeout=60)
    run("wine", str(switcher), theme.mode, env=env, timeout=60)
    set_display(theme.dpi, None, env)
    return None


def still(window, path, colourful=100):
    """The window's screenshot once it is painted (more colours in its top left
    100x100 than colourful: the launcher's picture) and drawn the same twice in a
    row: the Windows 11 style animates a check box's change."""
    looks = []

    def drawn():
        run("import", "-window", str(window), str(path))
        looks.append(load(path))
        return (len(looks) > 1 and numpy.array_equal(looks[-1], looks[-2])
                and colours(looks[-1], (0, 0, 100, 100)) > colourful)

    wait_for(f"the window drawn still ({path.name})", drawn)
    return looks[-1]


def look_once(what, window, path, shown, timeout=15):
    """The window's still screenshot once shown(screenshot) holds."""
    found = []

    def probe():
        found[:] = [still(window, path)]
        return shown(found[0])

    wait_for(what, probe, timeout=timeout)
    return found[0]


def changed(shot, before, area):
    """The pixels of the area that differ between two screenshots: a mask."""
    return (area_of(shot, area) != area_of(before, area)).any(axis=2)


def text_areas(scale):
    """Where each control's text is, on the control's own background: a button's
    middle (inside its frame and focus frame), a label, the check box right of its
    indicator."""
    areas = {}
    for text, (x, y, w, h) in CONTROLS.items():
        if w == 80:
            area = (x + 6, y + 6, w - 12, h - 12)
        elif text == AUTOSTART:
            area = (x + 20, y, w - 20, h)
        else:
            area = (x, y, w, h)
        areas[text] = scaled_area(area, scale)
    return areas


def check_window(shot, scale, dark, where):
    """The window's background dark or light, and every text readable on its
    control: WCAG's 4.5:1 at least (AA for text of this size)."""
    lit = [background(shot, scaled_area(gap, scale)) for gap in GAPS.values()]
    expected = "dark" if dark else "light"
    check(all(value <= DARK for value in lit) if dark else all(value >= LIGHT for value in lit),
          f"{where} the window's background is not {expected}: luminance "
          f"{[round(value, 3) for value in lit]} between its controls")
    ratios = {text: contrast(shot, area) for text, area in text_areas(scale).items()}
    low = {text: round(ratio, 2) for text, ratio in ratios.items() if ratio < 4.5}
    check(not low, f"{where} texts are hard to read on their background: {low} (contrast)")
    saw(f"{where} a {expected} window (luminance {min(lit):.3f}-{max(lit):.3f}), every text at "
        f"{min(ratios.values()):.1f}:1 or more")


def checked(shot, scale, style):
    """Whether the check box shows checked, from the middle of its indicator
    (inside the box of both styles, 13 px in the Vista style, 15 in Windows 11's).
    The Vista style (in Wine's own theme, or in Windows' classic look where Wine
    has none) ticks a white box: pixels there that stand out from its white. The
    Windows 11 style fills a checked box with the accent colour and draws its
    tick with a glyph of the font Segoe Fluent Icons, which Wine lacks (Qt draws
    the fallback font's empty box in its place), so its state shows in the fill:
    most of the middle in a saturated colour (the accent, blue) rather than the
    window's grey."""
    x, y, _, h = CONTROLS[AUTOSTART]
    middle = scaled_area((x + 5, y + h // 2 - 3, 6, 6), scale)
    if style == "Windows11":
        hsv = cv2.cvtColor(area_of(shot, middle), cv2.COLOR_BGR2HSV)
        return bool((hsv[..., 1] >= 128).mean() >= 0.5)
    return ink(shot, middle, 1.0) >= 4  # white's luminance


def check_mark(shot, scale, style, expected, where):
    state = "checked" if expected else "unchecked"
    check(checked(shot, scale, style) == expected, f"{where} the {state} check box does not show "
          f"{state}")
    saw(f"{where} the check box shows {state}")


def toggle(launcher, scale, shot_path):
    """Clicks the check box, then moves the pointer off the controls (the Windows
    11 style fills a control under it), and returns the window then."""
    x, y, _, h = CONTROLS[AUTOSTART]
    click(launcher.window, round((x + 8) * scale), round((y + h / 2) * scale))
    run("xdotool", "mousemove", "--sync", "--window", str(launcher.window), "5", "5")
    return still(launcher.window, shot_path)


def control_changes(shot, before, scale):
    """Which controls differ between two screenshots, and whether anything else
    does: ({text: mask of its changed pixels}, pixels changed outside them)."""
    masks = {text: changed(shot, before, scaled_area(area, scale))
             for text, area in CONTROLS.items()}
    inside = sum(int(mask.sum()) for mask in masks.values())
    everywhere = int((load(shot) != load(before)).any(axis=2).sum())
    return {text: mask for text, mask in masks.items() if mask.any()}, everywhere - inside


def focus_moves(launcher, before, scale, scratch, where):
    """Tab's focus frame: once the keyboard is used, a frame on the control that
    has the focus, drawn round it and clear on its background (3:1, WCAG's least
    for what shows a state), and moved on by the next Tab. The launcher starts
    with Load ROM focused and no frame shown (keyboard cues off)."""
    shots = [before]
    for step, (left, reached) in enumerate([("Load ROM", "Load BIOS"), ("Load BIOS", "Start")]):
        launcher.focus()
        run("xdotool", "key", "Tab")
        shot = look_once(f"Tab to draw a focus frame on {reached!r}", launcher.window,
                         scratch / f"tab{step}.png",
                         lambda found: reached in control_changes(found, shots[-1], scale)[0])
        masks, outside = control_changes(shot, before, scale)
        check(list(masks) == [reached] and not outside,
              f"{where} Tab number {step + 1} changed {list(masks)} and {outside} pixels "
              f"elsewhere, not {reached!r} alone: the frame is not moved from {left!r}")
        area = scaled_area(CONTROLS[reached], scale)
        rows, columns = numpy.nonzero(masks[reached])
        spans = ((columns.max() - columns.min() + 1) / area[2],
                 (rows.max() - rows.min() + 1) / area[3])
        check(spans[0] >= 0.6 and spans[1] >= 0.5, f"{where} what Tab drew on {reached!r} spans "
              f"{spans[0]:.0%} of its width and {spans[1]:.0%} of its height: no frame round it")
        shown = float(numpy.median(change_ratios(shot, before, area)[masks[reached]]))
        check(shown >= 3, f"{where} the focus frame on {reached!r} shows at {shown:.1f}:1 only")
        saw(f"{where} Tab {step + 1}: the focus frame on {reached!r} alone, at {shown:.1f}:1")
        shots.append(shot)
    return shots[-1]


def underline(shot, before, area, text_area, mask, scale):
    """How many pixels wide a line of the text's colour is at the bottom of what
    changed in an area: in the lowest rows of the change (two at 100 %), the
    columns that took half the way or more from what was there to the text's
    colour, their rows added up, as antialiasing spreads a line that falls
    between two rows over both."""
    then, now = grey(before, area), grey(shot, area)
    behind = float(numpy.median(then))
    text = grey(shot, text_area)
    full = numpy.percentile(text, 1) if behind > 0.5 else numpy.percentile(text, 99)
    share = numpy.clip((now - then) / (full - behind), 0, 1) * mask
    lowest = numpy.nonzero(mask.any(axis=1))[0].max()
    band = share[max(0, lowest + 1 - round(2 * scale)):lowest + 1]
    return int((band.sum(axis=0) >= 0.5).sum())


def alt_letters(launcher, before, scale, scratch, where):
    """Alt held: each control's marked letter underlined, a line of the text's
    colour, and nothing else changed. The launcher starts with the underlines
    hidden (keyboard cues off)."""
    launcher.focus()
    run("xdotool", "keydown", "alt")
    try:
        shot = look_once("Alt to underline the letters", launcher.window, scratch / "alt.png",
                         lambda found: not numpy.array_equal(found, before))
    finally:
        run("xdotool", "keyup", "alt")
    masks, outside = control_changes(shot, before, scale)
    # The buttons and the check box; the labels have no letter marked.
    marked = [text for text, area in CONTROLS.items() if area[2] == 80 or text == AUTOSTART]
    check(sorted(masks) == sorted(marked) and not outside,
          f"{where} Alt changed {sorted(masks)} and {outside} pixels elsewhere, not the "
          f"controls with a marked letter, {sorted(marked)}")
    areas = text_areas(scale)
    for text, mask in masks.items():
        width = underline(shot, before, scaled_area(CONTROLS[text], scale), areas[text], mask,
                          scale)
        check(width >= 3 * scale, f"{where} what Alt drew in {text!r} holds a line of the text's "
              f"colour {width} pixels wide, not an underline")
    saw(f"{where} Alt held: an underline in each of the {len(masks)} controls with a marked "
        f"letter, nothing else")


def box_look(launcher, title, dark, scale, scratch, where):
    """The box that Start without a ROM opens: its background light or dark as the
    window's, and its text and its button's readable (4.5:1); then closed."""
    boxes = wait_for(f"the box {title!r}", lambda: windows_titled(title))
    check(len(boxes) == 1, f"{len(boxes)} boxes {title!r} are open")
    box = boxes[0]
    shot = still(box, scratch / "box.png", colourful=2)  # its icon
    height, width = load(shot).shape[:2]
    lit = background(shot, (0, 0, width, height))
    expected = "dark" if dark else "light"
    check(lit <= DARK if dark else lit >= LIGHT, f"{where} the box {title!r} is not {expected}: "
          f"luminance {lit:.3f}")
    # Its text, right of its icon, and its button at the bottom right: the part
    # there that stands out at all from the bottom's background (the button's face
    # and frame), inside its frame.
    message = contrast(shot, (width * 3 // 10, 0, width - width * 3 // 10, height // 2))
    bottom = (0, height * 11 // 20, width, height - height * 11 // 20)
    rows, columns = numpy.nonzero(contrast_ratios(shot, bottom) >= 1.03)
    check(rows.size, f"{where} the box {title!r} shows no button")
    button = (columns.min(), bottom[1] + rows.min(), columns.max() - columns.min() + 1,
              rows.max() - rows.min() + 1)
    label = contrast(shot, inset(button, round(4 * scale)))
    check(min(message, label) >= 4.5, f"{where} the box {title!r} is hard to read: its text at "
          f"{message:.1f}:1, its button's at {label:.1f}:1")
    saw(f"{where} the box {title!r} is {expected} (luminance {lit:.3f}), its text at "
        f"{message:.1f}:1, its button's at {label:.1f}:1")
    launcher.close_box(box, title)


def themed(launcher, theme, qt, env, arguments):
    """The window in a Windows version and colour mode, as Qt's style for them
    draws it: dark or light, every text readable and whole, the check box's state,
    the focus frame and the Alt letters; the error box; then, where the case says,
    the mode switched while the launcher runs, as Windows' Settings switch it, and
    the window and the box again. Exit, and not a word from Wine on its themes nor
    from Qt."""
    scale = theme.dpi / 96
    scratch = Path(launcher.output.name).parent
    style, dark = look(qt, theme)
    where = f"{theme.windows}, {theme.mode}, Qt {qt[0]}.{qt[1]} ({style} style):"
    texts = translations(arguments.translations / f"kovrane_{theme.language}.ts") \
        if theme.language != "en" else {}

    def text(source, comment=None):
        return texts.get((source, comment), source)

    run("xdotool", "mousemove", "--sync", "--window", str(launcher.window), "5", "5")
    shot = first = still(launcher.window, scratch / "start.png")
    check_window(shot, scale, dark, where)
    texts_whole(shot, scale, where)
    saw(f"{where} every text shown and clear of its control's edges at {theme.dpi} DPI")
    check_mark(shot, scale, style, True, where)
    shot = focus_moves(launcher, shot, scale, scratch, where)
    alt_letters(launcher, shot, scale, scratch, where)
    check_mark(toggle(launcher, scale, scratch / "unchecked.png"), scale, style, False,
               where)
    start = key(text("Alt+S", "Start"))
    launcher.focus()
    run("xdotool", "key", start)
    box_look(launcher, text("Error"), dark, scale, scratch, where)

    if theme.switch:
        # Under the launcher's wineserver, as Windows' Settings tell the running programs.
        run("wine", str(arguments.switcher), theme.switch, env=env, timeout=60)
        style, dark = look(qt, theme, theme.switch)
        where = f"{theme.windows}, switched to {theme.switch}, Qt {qt[0]}.{qt[1]} ({style} style):"
        gap = scaled_area(GAPS["beside Start"], scale)
        shot = look_once(f"the window to turn {'dark' if dark else 'light'}", launcher.window,
                         scratch / "switched.png", lambda found: (
                             background(found, gap) <= DARK if dark
                             else background(found, gap) >= LIGHT), timeout=10)
        check_window(shot, scale, dark, where)
        check_mark(toggle(launcher, scale, scratch / "checked.png"), scale, style, True,
                   where)
        launcher.focus()
        run("xdotool", "key", start)
        box_look(launcher, text("Error"), dark, scale, scratch, where)

    launcher.exit_quietly(scale)
    saw(f"Exit: status 0, and nothing from Wine on its themes ({THEME_DEBUG[1:]}) nor from Qt but "
        f"what Wine alone makes it say")
    if arguments.screenshot:
        save(first, arguments.screenshot)


def main():
    parser = case_arguments(__doc__.split("\n\n")[0], THEMES)
    parser.add_argument("--switcher", type=Path, required=True,
                        help="colourscheme-windows.exe, which switches the mode")
    parser.add_argument("--translations", type=Path, default=SOURCE / "translations")
    arguments = parser.parse_args()

    def body(scratch, processes):
        build = arguments.build.resolve()
        theme = THEMES[arguments.case]
        qt = qt_version(build / "kovrane.exe")
        if not look(qt, theme):
            return skip(f"what Qt {qt[0]}.{qt[1]} shows in Windows' colour modes is not known here")
        # At 150 % the window is 750 pixels high.
        _, folder, env = prepare(arguments, scratch, processes, "1600x1200x24")
        refused = set_theme(theme, arguments.switcher, env)
        if refused:
            return skip(refused)
        speak(theme.language, env, scratch)
        env.update(WATCHED, WINEDEBUG=WATCHED["WINEDEBUG"] + THEME_DEBUG)
        with session(env, arguments.session, scratch):
            launcher = Launcher(processes, build / "kovrane.exe", folder, env, scratch,
                                arguments.session)
            return themed(launcher, theme, qt, env, arguments)

    return run_case(arguments.case, body)


if __name__ == "__main__":
    sys.exit(main())
