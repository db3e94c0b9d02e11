# SPDX-FileCopyrightText: The Kovrane developers
# SPDX-License-Identifier: GPL-3.0-or-later
"""kovrane.exe under Wine, as the Windows tests (tests/windows/wine*.py) drive
it: a case's prefix, display, language and Wine session; the launcher started
in a working folder, with its window, its boxes (their text as Qt copies it
with Ctrl+C) and Wine's file dialog; Windows' display scale and text size;
and the strict check on what Wine and Qt print about kovrane.exe.

A case's run: case_arguments() parses what every case takes; prepare() copies
the prefix made once a run (wineprefix.py) and starts the case's X display
(Xvfb); the case sets the copy up as its Windows in its registry (the display
scale, set_display(); the version, colour mode, accent colour and keyboard
cues in winetheme.py) and its language from the Unix locale (speak()); then
session() starts the Wine session that everything after runs in, the launcher
and the mode's switch alike, and stops its wineserver at the end, whatever
happens. Everything a case starts runs in a process group of its own and is
stopped by its id.

Wine hands a Windows program no QT_ variable of Unix's, but WINEQT_X as QT_X,
so Qt's warnings reach the launcher's output (WATCHED). The launcher's output
and what Wine says in its process are kept apart (Launcher): in a case that
watches, every line of the launcher's fails it but those that Qt says under
Wine alone, listed each with its reason (WINE_ONLY), and so does every line
of Wine's debug channels (Launcher.exit_quietly()).
"""

import argparse
import os
import re
import struct
import subprocess
from contextlib import contextmanager
from pathlib import Path

from harness.display import start_xvfb, window_size
from harness.layout import CONTROLS, TITLE
from harness.locales import locale_for, make_locales
from harness.processes import Failure, check, run, run_checks, wait_for
from harness.screen import background, ink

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
    r"qt\.qpa\.windows: SetProcessDpiAwarenessContext\("
    r"DPI_AWARENESS_CONTEXT_PER_MONITOR_AWARE_V2\) failed: COM error 0x57 +\(.*\)",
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
# A line of Wine's debug output: its thread, class and channel, then the message.
WINE_DEBUG_LINE = re.compile(r"^[0-9a-f]{4,}:(?:[0-9a-f]{4,}:)?(?:err|warn|fixme|trace):\w+:.*$",
                             re.M)
# What Qt puts on the clipboard for Ctrl+C on a message box: title, text and buttons between rules.
BOX_RULE = re.compile(r"^-{27}\r?$", re.M)
# ctest's SKIP_RETURN_CODE: a case that this Wine or this Qt cannot show.
SKIPPED = 77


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
    result = subprocess.run(
        ["xdotool", "search", "--onlyvisible", "--name", f"^{re.escape(title)}$"],
        capture_output=True, text=True, timeout=30)
    return [int(w) for w in result.stdout.split()]


def click(window, x, y):
    run("xdotool", "mousemove", "--sync", "--window", str(window), str(x), str(y), "click", "1")


def press(window, control):
    x, y, w, h = CONTROLS[control]
    click(window, x + w // 2, y + h // 2)


class Launcher:
    """kovrane.exe under Wine in a working folder, with its window. The starter
    (session-windows.exe) starts it with its standard output and error on a file
    of their own, output, where Qt writes its warnings; what Wine says in its
    process goes to Unix's standard error, wine_output: Wine's debug channels and
    its client's own messages."""

    def __init__(self, processes, exe, folder, env, scratch, starter):
        self.processes = processes
        # Qt writes in the Windows code page of the language, Wine in UTF-8.
        self.output = open(scratch / "kovrane.output", "w+", errors="replace")
        self.wine_output = open(scratch / "wine.output", "w+", errors="replace")
        self.process = processes.start(["wine", str(starter), windows_path(self.output.name),
                                        windows_path(exe)], cwd=folder, env=env,
                                       stdout=self.wine_output, stderr=subprocess.STDOUT)
        self.window = wait_for("the launcher's window", self.single_window, timeout=60)

    def single_window(self):
        if self.process.poll() is not None:
            raise Failure(f"kovrane.exe ended with status {self.process.returncode}: "
                          f"{self.printed()}\n{read(self.wine_output)}")
        windows = windows_titled(TITLE)
        return windows[0] if len(windows) == 1 else None

    def printed(self):
        return read(self.output)

    def said(self):
        """What Qt printed, but for the lines of WINE_ONLY, and Wine's debug output."""
        qt = [line for line in self.printed().splitlines()
              if not any(known.fullmatch(line.rstrip("\r")) for known in WINE_ONLY)]
        return "\n".join(qt + WINE_DEBUG_LINE.findall(read(self.wine_output)))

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
        # Wine's client, not the launcher: on a busy machine a thread that Wine had made
        # but not yet run when the process ended finds the process's socket to the
        # wineserver closed, its number taken by the pipe it has just made, and says
        # "wine client error:ID: sendmsg: Socket operation on non-socket".
        client = [line for line in read(self.wine_output).splitlines()
                  if not WINE_DEBUG_LINE.fullmatch(line)]
        if client:
            print("Wine's client in kovrane.exe's process:", *client, sep="\n    ", flush=True)


def read(output):
    output.seek(0)
    return output.read().strip()


def windows_path(path):
    """A Unix path as Windows programs under Wine name it: drive Z:."""
    return "Z:" + str(path).replace("/", "\\")


def clipboard():
    result = subprocess.run(["xclip", "-o", "-selection", "clipboard"],
                            capture_output=True, text=True, timeout=10)
    return result.stdout if result.returncode == 0 else ""


def case_arguments(description, cases):
    """The arguments every case takes; a family adds its own."""
    parser = argparse.ArgumentParser(description=description)
    parser.add_argument("case", choices=list(cases))
    parser.add_argument("--build", type=Path, required=True,
                        help="the Windows build: kovrane.exe and the stand-in vexlun2.exe")
    parser.add_argument("--prefix", type=Path, required=True,
                        help="the prefix that wineprefix.py made, which the case copies")
    parser.add_argument("--session", type=Path, required=True,
                        help="session-windows.exe, the Wine session's first program")
    parser.add_argument("--screenshot", type=Path,
                        help="where to keep the window's picture once every check has passed")
    return parser


def prepare(arguments, scratch, processes, screen="1024x768x24"):
    """The case's copy of the prefix made once (wineboot takes several seconds),
    its working folder and its X display: (prefix, folder, the environment for Wine)."""
    prefix = scratch / "prefix"
    run("cp", "-a", str(arguments.prefix), str(prefix))
    folder = scratch / "work folder"
    folder.mkdir()
    return prefix, folder, wine_environment(prefix, start_display(processes, scratch, screen))


def speak(language, env, scratch):
    """Windows in a language: Wine takes it from the Unix locale, which must exist."""
    if language != "en":
        name = locale_for(language)
        make_locales([name], scratch / "locales")
        env.update(LC_ALL=name, LOCPATH=str(scratch / "locales"))


def start_session(env, starter, scratch):
    """Starts the case's Wine session before the launcher: its wineserver, kept
    while the case runs, and Windows' own processes, through the starter as the
    session's first program. Wine starts wineboot (and through it services.exe
    and the drivers) for a session's first program, and the desktop,
    explorer.exe, for the first that asks for the desktop window, and hands
    each the standard error of the program it starts them for; so they write to
    a log of their own, wine-session.log, not to the launcher's output nor to
    what Wine says in the launcher's process. Without the wineserver kept, it
    would end 3 s after the starter, Windows' processes with it, and the
    launcher would start them again."""
    log = scratch / "wine-session.log"
    with open(log, "w") as output:
        # The wineserver returns once it is ready; it ends TIME_LIMIT seconds after its last
        # program at the latest, should the case's own stop below be missed.
        for argv in (["wineserver", f"-p{TIME_LIMIT}"], ["wine", str(starter)]):
            status = subprocess.run(argv, env=env, stdin=subprocess.DEVNULL, stdout=output,
                                    stderr=output, timeout=60).returncode
            check(status == 0, f"{' '.join(argv)} failed ({status}): {log.read_text().strip()}")


@contextmanager
def session(env, starter, scratch):
    """The case's Wine session (start_session()), stopped through its prefix at the end."""
    try:
        start_session(env, starter, scratch)
        yield
    finally:
        subprocess.run(["wineserver", "-k"], env=env, timeout=30)


def run_case(case, body):
    """A case's whole run (run_checks()) and its exit status, with a line once every check
    passed."""
    status = run_checks("wine", TIME_LIMIT, body)
    if status == 0:
        print(f"wine {case}: all checks passed")
    return status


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


def skip(reason):
    print(f"SKIP: {reason}", flush=True)
    return SKIPPED
