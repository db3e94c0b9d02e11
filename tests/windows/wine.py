#!/usr/bin/python3
# SPDX-FileCopyrightText: The Kovrane developers
# SPDX-License-Identifier: GPL-3.0-or-later
"""Runs the Windows launcher, kovrane.exe, under Wine on an X display of its
own (Xvfb) and checks it from outside, as a Windows user works it: its window,
its boxes (their text as Qt copies it with Ctrl+C), and launches through Wine's
own file dialog, which a fake emulator in the working folder records.

    wine.py prefix PREFIX
    wine.py CASE --build BUILD --prefix PREFIX [--recorder EXE] [--switcher EXE]
                 [--screenshot FILE] [--translations FOLDER] [--lconvert LCONVERT]

"prefix" makes the Wine prefix that every case starts from a copy of. CASE is
one of window, no-rom, launch, bios, missing-emulator, standin, language
(the launcher in a Spanish Windows), scale-DPI[-PXpx] (the window at a display
scale, 96, 120, 144 or 192 DPI, 100 to 200 %, in Wine's message font or in
DejaVu Sans of PX pixels at 100 %: its size, its texts and its picture), and
theme-10-light, theme-10-dark, theme-11-light, theme-11-dark (the window in
Windows 10 or 11 in light or dark mode, switched while it runs by the switcher,
colourscheme-windows.exe; status 77 where this Wine cannot be that Windows or
the Qt of kovrane.exe is not one this script knows). BUILD holds kovrane.exe
and the stand-in vexlun2.exe; the recorder is put in the working folder as
vexlun2.exe. --screenshot keeps the picture of the window as it starts (cases
"window", scale-DPI and theme-*) once every check has passed. Everything the
script starts runs in a process group of its own and is stopped by its id,
whatever happens, and its wineserver is stopped through its prefix.
"""

import argparse
import os
import re
import shutil
import struct
import subprocess
import sys
import time
import xml.etree.ElementTree as ElementTree
from pathlib import Path
from typing import NamedTuple

import cv2
import numpy

from harness.display import start_xvfb, window_size, window_title
from harness.layout import AUTOSTART, CONTROLS, GAPS, PICTURE, SOURCE, TITLE, TOP
from harness.locales import key, locale_for, make_locales, translations
from harness.processes import Failure, check, run, run_checks, saw, wait_for
from harness.screen import (area_of, background, change_ratios, colours, contrast,
                            contrast_ratios, difference_from_picture, grey, ink, load,
                            resized_picture, rmse, save)

TIME_LIMIT = 150  # seconds for the whole run; each wait has its own, shorter limit
# What the window case lets Wine say: its loader's word on the application
# manifest (actctx) and version.dll's on the version details (ver), errors,
# warnings and unimplemented parts alike; and Qt, which a windowed program
# would send to the debugger, writes its warnings to the output. Wine hands
# no QT_ variable of Unix's to a Windows program, so as not to mix a Linux Qt's
# settings in; WINEQT_FORCE_STDERR_LOGGING reaches it as QT_FORCE_STDERR_LOGGING.
WATCHED = {"WINEDEBUG": "-all,err+actctx,warn+actctx,fixme+actctx,err+ver,warn+ver,fixme+ver",
           "WINEQT_FORCE_STDERR_LOGGING": "1"}
# What Qt says under Wine alone, each line from a part of Windows that Wine
# answers otherwise or lacks, whatever the program (Windows' text of the error
# in the user's language):
WINE_ONLY = [re.compile(line) for line in [
    # Qt 6.4 asks for the DPI awareness that the manifest has already given:
    # Windows refuses with ERROR_ACCESS_DENIED, which Qt takes silently, Wine
    # with ERROR_INVALID_PARAMETER.
    r"qt\.qpa\.windows: SetProcessDpiAwarenessContext\(DPI_AWARENESS_CONTEXT_PER_MONITOR_AWARE_V2\) "
    r"failed: COM error 0x57 +\(.*\)",
    # Wine's EnableNonClientDpiScaling is a stub (ERROR_CALL_NOT_IMPLEMENTED).
    r"EnableNonClientDpiScaling\(\) failed for HWND 0x[0-9a-f]+ \(120\) \(.*\)",
    # Qt 6.4 takes a message box's icon from SHGetStockIconInfo, which in Wine 8
    # gives none (Qt then loads Windows' own).
    r"QPixmap::fromWinHICON\(\), failed to GetIconInfo\(\) \(.*\)",
    # Qt 6.8's Windows 11 style draws its marks in the font Segoe Fluent Icons,
    # which Windows 11 has and Wine lacks; at 150 % Qt's search for a font in
    # its place tries Wine's bitmap fonts, which DirectWrite does not open
    # (DWRITE_E_FILEFORMAT).
    r"qt\.qpa\.fonts: DirectWrite: CreateFontFaceFromHDC\(\) failed \(.*0x88985000\.\) for "
    r'QFontDef\(Family="(Fixedsys|MS Sans Serif)", .*',
]]
# What Qt puts on the clipboard for Ctrl+C on a message box: title, text and buttons between rules.
BOX_RULE = re.compile(r"^-{27}\r?$", re.M)
# The language of case "language": one whose Qt translation of OK is not OK.
LANGUAGE = "es"
# The cases at a display scale (DPI) and with a larger message font (PX px).
SCALED = ["scale-96", "scale-120", "scale-144", "scale-192", "scale-96-12px", "scale-96-16px",
          "scale-144-16px"]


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
# ctest's SKIP_RETURN_CODE: a case that this Wine or this Qt cannot show.
SKIPPED = 77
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
# Root-mean-square difference (0..1) under which the window's picture is the
# drawing it should show, resized by ImageMagick rather than by Qt: measured
# 0.0019-0.0054 for that drawing, 0.023-0.029 for the 1x picture enlarged, and
# 0.010-0.018 between the 2x and the 3x drawing.
SHARP = 0.009


def wine_environment(prefix, display=None):
    # Debian 13's Wine 10 aborts ("free(): invalid pointer") whenever TMPDIR is set.
    unset = ("DISPLAY", "WAYLAND_DISPLAY", "WINEPREFIX", "WINEDEBUG", "WINEARCH", "TMPDIR")
    env = {key: value for key, value in os.environ.items() if key not in unset}
    env.update(WINEPREFIX=str(prefix), WINEDEBUG="-all",
               # No .NET or HTML engine to install into a new prefix.
               WINEDLLOVERRIDES="mscoree,mshtml=",
               # Wine names Unix files in the locale's encoding: UTF-8, for letters outside ASCII.
               LC_ALL="C.UTF-8")
    if display:
        env["DISPLAY"] = display
    return env


def start_display(processes, scratch, screen="1024x768x24"):
    """Starts Xvfb, for Wine and for the X tools this script runs."""
    os.environ["DISPLAY"] = start_xvfb(processes, scratch / "xvfb.log", screen)
    return os.environ["DISPLAY"]


def windows_titled(title):
    result = subprocess.run(["xdotool", "search", "--onlyvisible", "--name", f"^{re.escape(title)}$"],
                            capture_output=True, text=True, timeout=30)
    return [int(w) for w in result.stdout.split()]


def click(window, x, y):
    run("xdotool", "mousemove", "--sync", "--window", str(window), str(x), str(y), "click", "1")


def press(window, control):
    x, y, w, h = CONTROLS[control]
    click(window, x + w // 2, y + h // 2)


class Launcher:
    """kovrane.exe under Wine in a working folder, with its window."""

    def __init__(self, processes, exe, folder, env, scratch):
        self.processes = processes
        # Qt writes in the Windows code page of the language, Wine in UTF-8.
        self.output = open(scratch / "kovrane.output", "w+", errors="replace")
        self.process = processes.start(["wine", str(exe)], cwd=folder, env=env,
                                       stdout=self.output, stderr=subprocess.STDOUT)
        self.window = wait_for("the launcher's window", self.single_window, timeout=60)

    def single_window(self):
        if self.process.poll() is not None:
            raise Failure(f"kovrane.exe ended with status {self.process.returncode}: {self.printed()}")
        windows = windows_titled(TITLE)
        return windows[0] if len(windows) == 1 else None

    def printed(self):
        self.output.seek(0)
        return self.output.read().strip()

    def said(self):
        """What Wine and Qt printed, but for the lines of WINE_ONLY."""
        return "\n".join(line for line in self.printed().splitlines()
                         if not any(known.fullmatch(line.rstrip("\r")) for known in WINE_ONLY))

    def focus(self, window=None):
        # No window manager gives the focus, so the test does, as a click would.
        run("xdotool", "windowfocus", "--sync", str(window or self.window))

    def box(self, title="Error"):
        """The modal box over the window: (box, title, text, the sentence under the text or
        "", its buttons), as Ctrl+C copies it."""
        box = wait_for("a box", lambda: [w for w in windows_titled(title)])
        check(len(box) == 1, f"{len(box)} boxes are open")
        previous = clipboard()
        self.focus(box[0])
        run("xdotool", "key", "ctrl+c")
        copied = wait_for("the box's text on the clipboard",
                          lambda: (text := clipboard()) != previous and text)
        parts = [part.strip("\r\n") for part in BOX_RULE.split(copied)]
        check(len(parts) in (5, 6), f"the clipboard holds no box: {copied!r}")
        return box[0], parts[1], parts[2], parts[3] if len(parts) == 6 else "", parts[-2].split()

    def close_box(self, box, title="Error"):
        self.focus(box)
        run("xdotool", "key", "Return")
        wait_for("the box to close", lambda: not windows_titled(title))

    def choose(self, button, dialog_title, name):
        """Picks a file in Wine's file dialog by typing its name into the dialog's name field."""
        press(self.window, button)
        dialog = wait_for(f"the dialog {dialog_title!r}", lambda: windows_titled(dialog_title))
        check(len(dialog) == 1, f"{len(dialog)} dialogs {dialog_title!r} are open")
        dialog = dialog[0]
        width, height = window_size(dialog)
        self.focus(dialog)
        # Keys typed before the field has been clicked do not reach it. The
        # field sits at the dialog's bottom edge, right of "File name:".
        click(dialog, width - 283, height - 41)
        # Pasted: letters outside ASCII typed with xdotool are lost now and then.
        paster = self.processes.start(["xclip", "-selection", "clipboard", "-quiet"],
                                      stdin=subprocess.PIPE, stdout=subprocess.DEVNULL,
                                      stderr=subprocess.DEVNULL)
        paster.stdin.write(name.encode())
        paster.stdin.close()
        wait_for("the name on the clipboard", lambda: clipboard() == name)
        run("xdotool", "key", "ctrl+v")
        run("xdotool", "key", "Return")
        wait_for(f"the dialog {dialog_title!r} to close", lambda: not windows_titled(dialog_title))

    def exit(self, scale=1):
        """Clicks Exit where it is drawn at a scale; the exit status."""
        x, y, w, h = CONTROLS["Exit"]
        click(self.window, round((x + w / 2) * scale), round((y + h / 2) * scale))
        try:
            return self.process.wait(timeout=30)
        except subprocess.TimeoutExpired:
            raise Failure("kovrane.exe is still running after Exit")

    def exit_quietly(self, scale=1):
        """Exit, which must end it with status 0, Wine and Qt having said nothing of their own."""
        status = self.exit(scale)
        check(status == 0, f"kovrane.exe ended with status {status} after Exit")
        said = self.said()
        check(not said, f"Wine or Qt said something about kovrane.exe: {said}")


def clipboard():
    result = subprocess.run(["xclip", "-o", "-selection", "clipboard"],
                            capture_output=True, text=True, timeout=10)
    return result.stdout if result.returncode == 0 else ""


def launches(folder):
    """What the fake emulator recorded, oldest first: (pid, arguments, command line, ended)."""
    found = []
    for args in sorted(folder.glob("launch-*.args"), key=lambda f: f.stat().st_mtime_ns):
        pid = args.name[len("launch-"):-len(".args")]
        cmdline = folder / f"launch-{pid}.cmdline"
        found.append((pid, args.read_text(encoding="utf-8").splitlines()[1:],
                      cmdline.read_text(encoding="utf-8"), (folder / f"launch-{pid}.done").exists()))
    return found


def wait_for_launches(folder, count):
    return wait_for(f"{count} launch(es)", lambda: (found := launches(folder)) and
                    len(found) >= count and found, timeout=30)


def dialog_path(path):
    """The path Wine's file dialog gives for a Unix file: drive Z:, forward slashes as Qt returns them."""
    return "Z:" + str(path)


def imported_dlls(exe):
    return re.findall(r"^\s*DLL Name: (\S+)$", run("x86_64-w64-mingw32-objdump", "-p", str(exe)),
                      re.M)


def make_prefix(prefix, scratch, processes):
    if prefix.exists():
        shutil.rmtree(prefix)
    env = wine_environment(prefix, start_display(processes, scratch))
    start = time.monotonic()
    # wineboot takes 15-20 s of mostly CPU on a quiet machine, and twice that beside the other tests.
    run("wineboot", "-i", env=env, timeout=100)
    # wineboot returns before the server has written the registry out.
    run("wineserver", "-w", env=env, timeout=40)
    check((prefix / "system.reg").exists(), f"wineboot made no prefix in {prefix}")
    saw(f"Wine prefix {prefix} made in {time.monotonic() - start:.1f} s")


def start_session(env, starter, scratch):
    """Starts the case's Wine session before the launcher: its wineserver, kept
    while the case runs, and Windows' own processes, through the starter as the
    session's first program. Wine starts wineboot (and through it services.exe
    and the drivers) for a session's first program, and the desktop,
    explorer.exe, for the first that asks for the desktop window, and hands
    each the standard error of the program it starts them for; what Wine's
    client says in them goes there. On a busy machine one of them now and then
    says "wine client error:ID: sendmsg: Socket operation on non-socket": as a
    process ends, Wine closes its socket to the wineserver, and a thread that
    still runs opens a file or a pipe, which takes the socket's number, and
    sends it on that number. Started by the starter, they write to a log of
    their own, and the launcher's output is the launcher's alone. Without the
    wineserver kept, it would end 3 s after the starter, Windows' processes
    with it, and the launcher would start them again."""
    log = scratch / "wine-session.log"
    with open(log, "w") as output:
        # The wineserver returns once it is ready; it ends TIME_LIMIT seconds after its last
        # program at the latest, should the case's own stop below be missed.
        for argv in (["wineserver", f"-p{TIME_LIMIT}"], ["wine", str(starter)]):
            status = subprocess.run(argv, env=env, stdin=subprocess.DEVNULL, stdout=output,
                                    stderr=output, timeout=60).returncode
            check(status == 0, f"{' '.join(argv)} failed ({status}): {log.read_text().strip()}")


def test(case, arguments, scratch, processes):
    build = arguments.build.resolve()
    prefix = scratch / "prefix"
    # A copy of the prefix made once: wineboot takes several seconds.
    run("cp", "-a", str(arguments.prefix), str(prefix))
    folder = scratch / "work folder"
    folder.mkdir()
    if arguments.recorder and case != "missing-emulator":
        shutil.copy(arguments.recorder, folder / "vexlun2.exe")

    theme = THEMES.get(case)
    if theme:
        qt = qt_version(build / "kovrane.exe")
        if not look(qt, theme):
            return skip(f"what Qt {qt[0]}.{qt[1]} shows in Windows' colour modes is not known here")
    # At 200 % the window is 1000 pixels high.
    env = wine_environment(prefix, start_display(
        processes, scratch, "1600x1200x24" if case in SCALED or theme else "1024x768x24"))
    if case in SCALED:
        set_display(*scale_case(case), env)
    if theme:
        refused = set_theme(theme, arguments.switcher, env)
        if refused:
            return skip(refused)
    spoken = LANGUAGE if case == "language" else theme.language if theme else "en"
    if spoken != "en":
        # Wine takes Windows' language from the Unix locale, which must exist.
        name = locale_for(spoken)
        make_locales([name], scratch / "locales")
        env.update(LC_ALL=name, LOCPATH=str(scratch / "locales"))
    if case == "window" or case in SCALED:
        env.update(WATCHED)
    if theme:
        env.update(WATCHED, WINEDEBUG=WATCHED["WINEDEBUG"] + THEME_DEBUG)
    try:
        start_session(env, arguments.session, scratch)
        if case == "standin":
            return standin(build / "vexlun2.exe", folder, env, processes)
        launcher = Launcher(processes, build / "kovrane.exe", folder, env, scratch)
        if case in SCALED:
            return scaled(launcher, *scale_case(case), arguments.screenshot)
        if theme:
            return themed(launcher, theme, qt, env, arguments)
        {"window": window, "no-rom": no_rom, "launch": launch, "bios": bios,
         "missing-emulator": missing_emulator, "language": language}[case](launcher, folder, build, prefix, arguments)
    finally:
        subprocess.run(["wineserver", "-k"], env=env, timeout=30)


def window(launcher, folder, build, prefix, arguments):
    window = launcher.window
    titles = window_title(window)
    check(titles == [TITLE], f"title is {titles}, not {TITLE!r}")
    saw(f"title {titles[0]!r}")
    size = window_size(window)
    check(size == (330, 500), f"window is {size[0]}x{size[1]}, not 330x500")
    saw("window size 330x500")

    shot = launcher.output.name + ".png"

    def painted():
        run("import", "-window", str(window), shot)
        return colours(shot, TOP) > 1000

    wait_for("the picture to be painted", painted)
    offset = difference_from_picture(shot, Path(shot).parent)
    check(offset < 0.03, f"the top 330x250 differs from the picture by {offset:.4f} (RMS)")
    saw(f"top 330x250: {offset:.4f} RMS from the picture stretched over it")

    # Every DLL must come with Windows: an API set, or one that Wine provides
    # as part of its Windows in the prefix's system32.
    system32 = {f.name.lower() for f in (prefix / "drive_c/windows/system32").iterdir()}
    dlls = imported_dlls(build / "kovrane.exe")
    check(dlls, "objdump lists no imported DLL")
    foreign = [dll for dll in dlls if not re.match(r"(api|ext)-ms-win-", dll, re.I)
               and dll.lower() not in system32]
    check(not foreign, f"kovrane.exe needs DLLs that Windows does not ship: {foreign}")
    saw(f"imports only Windows' own DLLs: {', '.join(dlls)}")

    launcher.exit_quietly()
    saw("Exit: kovrane.exe ended with status 0")
    check(not launches(folder), "something was started")
    saw(f"nothing from Wine on its manifest or version details ({WATCHED['WINEDEBUG']}), nor from Qt "
        f"but what Wine alone makes it say")
    if arguments.screenshot:
        save(shot, arguments.screenshot)


def scale_case(case):
    """Case scale-DPI[-PXpx]: the display's DPI and the message font's pixel size, if not Wine's."""
    match = re.fullmatch(r"scale-(\d+)(?:-(\d+)px)?", case)
    return int(match.group(1)), int(match.group(2)) if match.group(2) else None


def set_display(dpi, pixels, env):
    """Windows' display scale as its Settings set it for the user, Wine's
    LogPixels (96 DPI being 100 %), and a message font of its own, which Qt
    takes for the whole program's: DejaVu Sans (as Windows' text size setting
    makes Segoe UI larger), PIXELS high at 96 DPI."""
    desktop = r"HKCU\Control Panel\Desktop"
    run("wine", "reg", "add", desktop, "/v", "LogPixels", "/t", "REG_DWORD", "/d", str(dpi), "/f",
        env=env, timeout=60)
    if pixels:
        # A LOGFONTW: height (negative: of the letters), width, escapement,
        # orientation, weight; italic, underline, strike-out, character set and
        # four more bytes; the face name in 32 UTF-16 units.
        font = struct.pack("<5i8B", -pixels, 0, 0, 0, 400, 0, 0, 0, 1, 0, 0, 0, 0)
        font += "DejaVu Sans".encode("utf-16-le").ljust(64, b"\0")
        run("wine", "reg", "add", desktop + r"\WindowMetrics", "/v", "MessageFont", "/t",
            "REG_BINARY", "/d", font.hex(), "/f", env=env, timeout=60)
    run("wineserver", "-w", env=env, timeout=40)


def scaled(launcher, dpi, pixels, screenshot):
    """The window at a display scale and with Wine's or a larger message font.
    Qt scales the window as a whole by the device pixel ratio and keeps its
    font's logical size, and the window grows with a font above 12 px: the
    whole window at that size; every text whole, each showing in its control
    and none running into the control's right edge (a text cut off by its
    control ends in its letters there); where the picture's label has more
    device pixels than the 1x picture, the picture over them the drawing made
    for them rather than the 1x picture enlarged; and Exit where it is drawn.
    kovrane.exe's manifest makes it aware of each monitor's scale."""
    ratio, font_scale = dpi / 96, max(1, pixels / 12) if pixels else 1
    scale = ratio * font_scale
    window = launcher.window
    size = window_size(window)
    expected = (round(330 * scale), round(500 * scale))
    check(all(abs(a - b) <= 1 for a, b in zip(size, expected)),
          f"at {dpi} DPI the window is {size[0]}x{size[1]}, not {expected[0]}x{expected[1]}")
    saw(f"{dpi} DPI: window {size[0]}x{size[1]}")

    # The label's logical size, which Qt rounds half up to device pixels.
    width, height = (int(round(length * font_scale) * ratio + 0.5) for length in (330, 250))
    scratch = Path(launcher.output.name).parent
    shot = scratch / "window.png"

    def painted():
        run("import", "-window", str(window), str(shot))
        return colours(shot, (0, 0, width, height)) > 1000

    wait_for("the window to be painted", painted)
    texts_whole(shot, scale, f"at {dpi} DPI")
    saw(f"{dpi} DPI: every text shown and clear of its control's edges")

    needed = max(width / 330, height / 250)
    if needed > 1:
        drawing = "header@2x.png" if needed <= 2 else "header@3x.png"
        top = area_of(shot, (0, 0, width, height))

        def resized(name):
            return resized_picture(PICTURE.parent / name, width, height,
                                   scratch / f"{name}-{width}x{height}.png")

        sharp, enlarged = resized(drawing), resized(PICTURE.name)
        offset = rmse(top, sharp)
        check(offset < SHARP, f"the top {width}x{height} differs from {drawing} by {offset:.4f} (RMSE)")
        # The check fails the 1x picture enlarged, which the window would show without the drawing.
        control = rmse(enlarged, sharp)
        check(control >= SHARP, f"the 1x picture enlarged is only {control:.4f} from {drawing}")
        saw(f"top {width}x{height}: {offset:.4f} RMS from {drawing}, "
            f"{rmse(top, enlarged):.4f} from the 1x picture enlarged")

    launcher.exit_quietly(scale)
    saw("Exit, where it is drawn: status 0, and nothing from Wine or Qt but what Wine alone makes "
        "Qt say")
    if screenshot:
        save(shot, screenshot)


def scaled_area(area, scale):
    return tuple(round(value * scale) for value in area)


def inset(area, by):
    x, y, w, h = area
    return x + by, y + by, w - 2 * by, h - 2 * by


def texts_whole(shot, scale, where):
    """Every text shown in its control and none cut off by it, at a scale (the
    display's and the font's): the text's pixels, those that stand out from the
    control's background (light or dark), fill part of it, and none are where a
    text cut off runs: a label's or the check box's last columns, a button's
    strip inside its frame and its focus frame, and the first and last rows (of a
    button, inside its frame)."""
    for text, made in CONTROLS.items():
        area = scaled_area(made, scale)
        x, y, w, h = area
        button = made[2] == 80
        inside = inset(area, round(4 * scale)) if button else area
        behind = background(shot, inside)
        shown = ink(shot, inside, behind)
        check(shown >= 15 * scale * scale, f"{where} {text!r} shows no text: {shown} pixels of it")
        rows = max(1, round(scale))
        if button:
            edges = [(x + w - round(9 * scale), y + round(7 * scale), round(4 * scale),
                      h - round(14 * scale))]
        else:
            edges = [(x + w - round(6 * scale), y, round(4 * scale), h)]
        x, y, w, h = inside
        edges += [(x, y, w, rows), (x, y + h - rows, w, rows)]
        for edge in edges:
            check(ink(shot, edge, behind) == 0, f"{where} {text!r} runs into its control's edge "
                  f"at {edge} (x, y, width, height)")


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


def skip(reason):
    print(f"SKIP: {reason}", flush=True)
    return SKIPPED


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
        spans = (columns.max() - columns.min() + 1) / area[2], (rows.max() - rows.min() + 1) / area[3]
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
        width = underline(shot, before, scaled_area(CONTROLS[text], scale), areas[text], mask, scale)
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


def no_rom(launcher, folder, *_):
    launcher.focus()
    run("xdotool", "key", "alt+s")
    box, title, text, reason, _ = launcher.box()
    check((title, text, reason) == ("Error", "Please select a ROM file", ""),
          f"the box says {title!r}: {text!r} {reason!r}")
    saw(f"Alt+S with no ROM: box {title!r} saying {text!r}")
    launcher.close_box(box)
    time.sleep(1)  # a start would have shown by now
    check(not launches(folder), f"something was started: {launches(folder)}")
    saw("nothing was started")
    check(launcher.exit() == 0, "kovrane.exe did not end with status 0")


def expect_arguments(found, expected, what):
    check(found[1] == expected, f"{what}: the emulator got {found[1]}, not {expected}")
    saw(f"{what}: the emulator got {found[1]} (command line {found[2]!r})")


def launch(launcher, folder, *_):
    """A ROM picked with autostart on, then Start again while that emulator still runs."""
    (folder / "my roms").mkdir()
    rom = folder / "my roms" / "gämé жук.rom"
    rom.write_bytes(b"\0" * 64)
    (folder / "hold").touch()
    launcher.choose("Load ROM", "Load a ROM", "my roms\\gämé жук.rom")
    first = wait_for_launches(folder, 1)
    expect_arguments(first[0], [dialog_path(rom)], "autostart")

    launcher.focus()
    run("xdotool", "key", "alt+s")
    both = wait_for_launches(folder, 2)
    check(len(both) == 2, f"{len(both)} launches instead of 2")
    check(not both[0][3], "the first emulator ended before the second start")
    expect_arguments(both[1], [dialog_path(rom)], "Start while the first emulator runs")
    (folder / "hold").unlink()
    check(launcher.exit() == 0, "kovrane.exe did not end with status 0")


def bios(launcher, folder, *_):
    """A BIOS picked first, then a ROM: the emulator gets ROM, then BIOS. Names starting with a dash."""
    rom, firmware = folder / "-cart one.rom", folder / "-bïos ρ.bin"
    rom.write_bytes(b"rom")
    firmware.write_bytes(b"bios")
    launcher.choose("Load BIOS", "Load a BIOS", firmware.name)
    time.sleep(1)  # choosing a BIOS starts nothing
    check(not launches(folder), "choosing the BIOS started the emulator")
    launcher.choose("Load ROM", "Load a ROM", rom.name)
    found = wait_for_launches(folder, 1)
    expect_arguments(found[0], [dialog_path(rom), dialog_path(firmware)], "BIOS, then ROM")
    check(launcher.exit() == 0, "kovrane.exe did not end with status 0")


def missing_emulator(launcher, folder, *_):
    rom = folder / "game.rom"
    rom.write_bytes(b"rom")
    launcher.choose("Load ROM", "Load a ROM", rom.name)
    box, title, text, reason, _ = launcher.box()
    expected = "Error launching " + dialog_path(rom)
    check((title, text) == ("Error", expected), f"the box says {title!r}: {text!r}, not {expected!r}")
    # The launcher names its working folder as Windows writes it.
    folder_name = "Z:" + str(folder).replace("/", "\\")
    check(reason.startswith(f"There is no vexlun2 in {folder_name}:"),
          f"the reason under the text is {reason!r}")
    saw(f"no vexlun2.exe: box {title!r} saying {text!r}, then {reason!r}")
    launcher.close_box(box)

    # A vexlun2.exe that is no program: Windows' own file name, with its suffix, is looked at.
    (folder / "vexlun2.exe").write_text("not a program\n")
    launcher.focus()
    run("xdotool", "key", "alt+s")
    box, title, text, reason, _ = launcher.box()
    check((title, text) == ("Error", expected), f"the box says {title!r}: {text!r}, not {expected!r}")
    check(reason.startswith(f"The vexlun2 in {folder_name} is not a program the launcher may run")
          or reason.startswith(f"The system did not start the vexlun2 in {folder_name}: "),
          f"for a vexlun2.exe that is no program the reason is {reason!r}")
    saw(f"a vexlun2.exe that is no program: {reason!r}")
    launcher.close_box(box)
    check(launcher.exit() == 0, "kovrane.exe did not end with status 0")


def language(launcher, folder, build, prefix, arguments):
    """In a Spanish Windows: the launcher's texts and keys are Spanish, and the box's button
    is Qt's own Spanish one, all from inside kovrane.exe."""
    texts = translations(arguments.translations / f"kovrane_{LANGUAGE}.ts")
    qt = qt_translations(arguments.lconvert, LANGUAGE)
    dialog_title = texts[("Load a ROM", None)]
    pressed = key(texts[("Alt+A", "Load ROM")])
    launcher.focus()
    run("xdotool", "key", pressed)
    dialog = wait_for(f"{pressed} to open {dialog_title!r}", lambda: windows_titled(dialog_title))
    launcher.focus(dialog[0])
    run("xdotool", "key", "Escape")
    wait_for(f"{dialog_title!r} to close", lambda: not windows_titled(dialog_title))
    saw(f"{pressed} ({texts[('Lo&ad ROM', None)]!r}) opened Wine's file dialog {dialog_title!r}")

    pressed = key(texts[("Alt+S", "Start")])
    launcher.focus()
    run("xdotool", "key", pressed)
    expected = (texts[("Error", None)], texts[("Please select a ROM file", None)], "",
                [qt[("QPlatformTheme", "OK")]])
    box, *seen = launcher.box(expected[0])
    check(tuple(seen) == expected, f"the box says {seen}, not {expected}")
    check(expected[3] != ["OK"], "Qt's own Spanish for OK is OK: nothing shows it is Qt's translation")
    saw(f"{pressed}: box {seen[0]!r} saying {seen[1]!r} with Qt's button {seen[3]}")
    launcher.close_box(box, expected[0])
    launcher.focus()
    run("xdotool", "key", key(texts[("Alt+X", "Exit")]))
    try:
        check(launcher.process.wait(timeout=30) == 0, "kovrane.exe did not end with status 0")
    except subprocess.TimeoutExpired:
        raise Failure(f"kovrane.exe is still running after {texts[('E&xit', None)]!r}'s key")


def qt_translations(lconvert, language):
    """Qt's own translation for the language, as the build machine has it, by (context, source)."""
    ts = run(str(lconvert), "-of", "ts", "-i",
             f"/usr/share/qt6/translations/qtbase_{language}.qm", "-o", "-")
    found = {}
    for context in ElementTree.fromstring(ts).iter("context"):
        for message in context.iter("message"):
            found[(context.find("name").text, message.find("source").text)] = \
                message.find("translation").text
    return found


def standin(exe, folder, env, processes):
    """The stand-in, started by Wine as Windows would: its wide arguments, reported in UTF-8
    on its output, and in a box when that output goes nowhere anyone sees."""
    rom = folder / "gämé жук.rom"
    rom.write_bytes(b"\0" * 4096)
    missing = "Z:/no such/βios.bin"
    cases = [
        ([], ["  0 argument(s)"]),
        ([dialog_path(rom)], ["  1 argument(s)", f"  ROM : {dialog_path(rom)} (4096 bytes)"]),
        ([dialog_path(rom), missing, "-x"],
         ["  3 argument(s)", f"  ROM : {dialog_path(rom)} (4096 bytes)",
          f"  BIOS: {missing} (cannot be read: No such file or directory)",
          "  extra argument: -x"]),
        ([dialog_path(folder)], ["  1 argument(s)", f"  ROM : {dialog_path(folder)} (not a regular file)"]),
    ]
    for argv, expected in cases:
        result = subprocess.run(["wine", str(exe), *argv], cwd=folder, env=env, capture_output=True,
                                stdin=subprocess.DEVNULL, timeout=60)
        lines = result.stdout.decode("utf-8", "replace").replace("\r\n", "\n").splitlines()
        check(result.returncode == 0, f"the stand-in ended with {result.returncode} for {argv}")
        check(lines[:1] and lines[0].startswith("vexlun2 stand-in:"), f"the stand-in printed {lines}")
        check(lines[1:1 + len(expected)] == expected,
              f"for {argv} the stand-in printed {lines[1:]}, not {expected}")
        saw(f"stand-in, {len(argv)} argument(s): {lines[1:1 + len(expected)]}")

    # Output to a device, with no console window: as from a windowed program.
    unseen = processes.start(["wine", str(exe), dialog_path(rom)], cwd=folder, env=env,
                             stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL)
    box = wait_for("the stand-in's box", lambda: windows_titled("vexlun2 stand-in"), timeout=30)
    check(len(box) == 1, f"the stand-in opened {len(box)} boxes")
    run("xdotool", "windowfocus", "--sync", str(box[0]))
    run("xdotool", "key", "Return")
    try:
        status = unseen.wait(timeout=30)
    except subprocess.TimeoutExpired:
        raise Failure("the stand-in did not end when its box was closed")
    check(status == 0, f"the stand-in ended with status {status}")
    saw("stand-in with unseen output: its report in a box, status 0 once it is closed")


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("case", choices=["prefix", "window", "no-rom", "launch", "bios",
                                         "missing-emulator", "standin", "language", *SCALED,
                                         *THEMES])
    parser.add_argument("where", type=Path, nargs="?", help="for prefix: the prefix to make")
    parser.add_argument("--build", type=Path)
    parser.add_argument("--prefix", type=Path)
    parser.add_argument("--session", type=Path, help="session-windows.exe, the session's first program")
    parser.add_argument("--recorder", type=Path)
    parser.add_argument("--switcher", type=Path, help="colourscheme-windows.exe, for the theme cases")
    parser.add_argument("--screenshot", type=Path)
    parser.add_argument("--translations", type=Path, default=SOURCE / "translations")
    parser.add_argument("--lconvert", type=Path, help="Qt's lconvert, to read Qt's translations")
    arguments = parser.parse_args()

    def body(scratch, processes):
        if arguments.case == "prefix":
            make_prefix(arguments.where.resolve(), scratch, processes)
        else:
            return test(arguments.case, arguments, scratch, processes)

    status = run_checks("wine", TIME_LIMIT, body)
    if status == 0:
        print(f"wine {arguments.case}: all checks passed")
    return status


if __name__ == "__main__":
    sys.exit(main())
