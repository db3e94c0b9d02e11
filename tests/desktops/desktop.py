#!/usr/bin/python3
"""Runs the launcher under a desktop's own compositor or window manager and
checks it from outside, as a user of that desktop sees and works it.

    desktop.py DESKTOP KOVRANE FAKE_EMULATOR [--screenshot FILE] [--storm ROUNDS [--count]]
               [--keep FOLDER]

DESKTOP is a row of DESKTOPS below. Each run has an X server of its own (Xvfb)
with a session bus, the desktop's portal where it has one, and the desktop's
compositor or window manager in it, started with the variables that desktop's
session sets; a nested Wayland compositor draws its screen into a window of
that X server, and the keys and clicks sent to the X server reach it as its
seat. The launcher is started as the session starts programs, with the
session's environment (no QT_QPA_PLATFORM), in a folder with the fake emulator
as ./vexlun2 and a ROM. What is checked is what the screen shows:

- the window whole: the window's content is found on the screen by its
  picture, and every control of its known layout is there, inside the screen,
  with the window's background between them;
- the frame: a title bar over the content, with the caption in it, and no
  frame button that does nothing for this window (each but the close is
  clicked, on a launcher of its own, and must change what the screen shows,
  the launcher running on; a window it moves, as a maximize does, must show
  whole where it went);
- the keys: Tab walks the controls in their order (the focus seen moving on the
  screen), Alt+U takes the tick and gives it back, Alt+S without a ROM opens a
  box that Return closes, Alt+A and Space open the ROM dialog;
- the dialog: the one expected there, the desktop's own (GTK's on GNOME and
  Xfce, KDE's on Plasma 6) or Qt's own, in the launcher's folder with the ROM
  filter (read on AT-SPI); the ROM's name typed into it and Return start the
  emulator with the ROM's whole path and the session's environment, nothing
  more; Start starts it again;
- the desktop's own closes (its close key, the frame's close button, the window
  manager's close on X11), each on a launcher of its own: it must end within
  1 s with status 0, having printed nothing, and its window leave the screen
  before the next launcher starts;
- on a Wayland compositor, the close storm: launchers one after another, as
  tests/wayland/closestorm.py closes them on sway, each shown, given keys and closed the
  desktop's first way (its close key, else the frame's close button), must each
  end within 5 s with status 0, printing nothing.

With --storm it makes none of the other checks but runs a storm of that many
launchers; with --count too, every one whatever happens, and it prints how many
ended each way. Everything it starts runs in a process group of its own and is
stopped by its id, whatever happens. --screenshot keeps the screen as the first
launcher started, once every check has passed.
"""

import argparse
import os
import re
import select
import shlex
import shutil
import subprocess
import sys
import time
from dataclasses import dataclass
from pathlib import Path
from typing import Callable

sys.dont_write_bytecode = True  # the shared helpers leave no cache in the source tree
sys.path.insert(0, str(Path(__file__).resolve().parent.parent / "x11"))
sys.path.insert(0, str(Path(__file__).resolve().parent.parent / "wayland"))
import closestorm
from realwindow import (CONTROLS, GAPS, PICTURE, Failure, StartedLauncher, check, colours,
                        dark_pixels, image_info, rmse, run, run_checks, saw, start_reporting,
                        wait_for)

TIME_LIMIT = 240  # seconds for the whole run; each wait has its own, shorter limit
CLOSE_LIMIT = 1.0  # seconds from the desktop's close to the launcher's exit
# The close storm's launchers on a Wayland compositor, after the checks: a fault of
# closing that shows in 1 close in 10 fails it 7 times in 8 ((9/10)^20 < 1/8). Qt's
# own teardown, which hangs after 1 close in 8 to 14 on sway (tests/wayland/closestorm.py),
# hung after 1 of 500 under KWin 5.27 and after none of 30 to 100 under weston, KWin
# 6.3 or mutter 48: too seldom here for a storm of a test's length to show it.
STORM_ROUNDS = 20
SCREEN = (1024, 768)
ROM = "game.rom"
WIDTH, HEIGHT = 330, 500  # the window's content at Qt's 12 px font
# The window grows with a larger desktop font (GTK's "Sans 10" is 13 px): the
# scales its layout may have, by the font's pixel size against 12 px.
SCALES = [pixels / 12 for pixels in range(12, 17)]
AUTOSTART = "Autostart ROM file after loading it"
# The controls that take the keyboard focus, in their Tab order.
TAB_ORDER = ["Load ROM", "Load BIOS", "Start", "About", AUTOSTART, "Exit"]
# Where nothing but the window's background may show, inside the content.
BACKGROUND = {
    **GAPS,
    # Above the status bar, whose top some styles (Breeze) draw as a line.
    "under Exit and About": (0, 472, 300, 6),
    "right of the labels": (322, 265, 8, 205),
}


@dataclass
class Desktop:
    """How a desktop's session runs: what starts its compositor or window
    manager, the variables its session sets, and which closes it offers. A new
    desktop is a row of DESKTOPS (and a name in tests/CMakeLists.txt)."""

    session_type: str  # XDG_SESSION_TYPE: "wayland" or "x11"
    variables: dict  # XDG_CURRENT_DESKTOP and the like
    # start(session) starts the compositor or window manager in the session's X
    # server and returns the variables its programs get (WAYLAND_DISPLAY, ...).
    start: Callable
    closes: tuple  # of "key" (close_key), "button" (the frame's close), "window manager"
    close_key: tuple = ("alt", "F4")
    # Whose file dialog the launcher shows there: "" for Qt's own, "GTK" for GTK's, "KDE"
    # for KDE's; or a function of the session's variables that says which.
    dialog: Callable | str = ""
    # The desktop portal's backend its session runs (by D-Bus name), if any.
    portal: str = ""
    programs: tuple = ()  # the commands it needs, named when one is missing


def environment_file(session, name):
    """A command, for a compositor to run as it runs the session's programs, that
    writes the environment it was given to a file, and the file."""
    path = session.scratch / f"{name}.env"
    command = ["sh", "-c", f'env >"{path}.partial" && mv "{path}.partial" "{path}" '
               "&& exec sleep 1000"]
    return command, path


def read_environment(path):
    return dict(line.split("=", 1) for line in path.read_text().splitlines() if "=" in line)


def start_mutter_wayland(session):
    """mutter as GNOME's Wayland compositor, nested in the X server, with its
    Xwayland; the variables it gives the programs it starts are the session's."""
    command, env_path = environment_file(session, "mutter")
    # Its screen, a window on the X server's: room for the window grown with GNOME's
    # font. For mutter alone: the session's programs never see the variable.
    session.start_logged("mutter", ["mutter", "--nested", "--wayland", "--", *command],
                         MUTTER_DEBUG_DUMMY_MODE_SPECS=f"{SCREEN[0] - 24}x{SCREEN[1] - 48}")
    given = wait_for("mutter to start its programs", lambda: env_path.exists() and
                     read_environment(env_path), timeout=20)
    return {key: given[key] for key in ("WAYLAND_DISPLAY", "DISPLAY", "XAUTHORITY")
            if key in given}


def start_mutter_x11(session):
    """mutter as GNOME's X11 window manager and compositor on the X server."""
    session.start_logged("mutter", ["mutter", "--x11", "--replace"])
    session.wait_for_window_manager()
    return {}


# What GNOME's display manager sets for a GNOME session.
GNOME = {"XDG_CURRENT_DESKTOP": "GNOME", "XDG_SESSION_DESKTOP": "gnome", "DESKTOP_SESSION": "gnome"}

# GNOME's own backend (xdg-desktop-portal-gnome) comes with GNOME Shell; GTK's serves the
# same settings. With qt6-gtk-platformtheme, Qt takes GTK's theme and file dialog on GNOME.
GNOME_PORTAL = "org.freedesktop.impl.portal.desktop.gtk"

DESKTOPS = {
    "mutter-wayland": Desktop("wayland", GNOME, start_mutter_wayland, ("key", "button"),
                              dialog="GTK", portal=GNOME_PORTAL, programs=("mutter",)),
    "mutter-x11": Desktop("x11", GNOME, start_mutter_x11, ("key", "button", "window manager"),
                          dialog="GTK", portal=GNOME_PORTAL, programs=("mutter",)),
}


PLASMA = {"XDG_CURRENT_DESKTOP": "KDE", "XDG_SESSION_DESKTOP": "KDE", "KDE_FULL_SESSION": "true"}


def plasma_version(session):
    """The variables of Plasma's session that name its version, which is KWin's."""
    found = re.search(r"(\d+)\.\d+", session.x("kwin_x11", "--version"))
    check(found, "kwin_x11 --version names no version")
    wayland = session.desktop.session_type == "wayland"
    return {"KDE_SESSION_VERSION": found[1],
            "DESKTOP_SESSION": "plasmawayland" if wayland and found[1] == "5" else "plasma"}


def plasma_dialog(variables):
    """KDE's own file dialog comes with Plasma 6's platform theme for Qt 6 programs
    (plasma-integration); Plasma 5's (Debian 12) is for Qt 5 programs only."""
    return "" if variables["KDE_SESSION_VERSION"] == "5" else "KDE"


def start_udisks(session):
    """The system bus of Plasma's session, with udisks2 on it, which plasma-workspace
    brings: a stand-in with no disks (udisks.py). A bus of the session bus's own
    configuration stands in for the system's. Returns the variable that names it."""
    address = start_reporting(
        session.processes, ["dbus-daemon", "--session", "--nofork", "--print-address={fd}",
                            f"--address=unix:path={session.env['XDG_RUNTIME_DIR']}/system_bus"],
        session.scratch / "system-bus.log", env=session.env)
    variables = {"DBUS_SYSTEM_BUS_ADDRESS": address}
    session.start_logged("udisks", ["/usr/bin/python3", str(Path(__file__).with_name(
        "udisks.py"))], **variables)

    def named():
        answer = subprocess.run(
            ["dbus-send", "--system", "--print-reply", "--dest=org.freedesktop.DBus",
             "/org/freedesktop/DBus", "org.freedesktop.DBus.NameHasOwner",
             "string:org.freedesktop.UDisks2"], env={**session.env, **variables},
            capture_output=True, text=True, timeout=30)
        return "boolean true" in answer.stdout

    wait_for("udisks2 on the system bus", named, timeout=20)
    return variables


def start_kwin_wayland(session):
    """KWin as Plasma's Wayland compositor, nested in the X server, with its Xwayland.
    The installed kwin_wayland carries a file capability that these machines refuse
    to run; a plain copy under the same name runs as it does."""
    binary = session.scratch / "bin" / "kwin_wayland"
    binary.parent.mkdir()
    shutil.copy(shutil.which("kwin_wayland"), binary)
    # KWin splits each program it is given to start into words: one script, then.
    command, env_path = environment_file(session, "kwin")
    script = session.scratch / "kwin-session.sh"
    script.write_text(f"#!/bin/sh\nexec {shlex.join(command)}\n")
    script.chmod(0o755)
    session.start_logged("kwin", [str(binary), "--x11-display", session.x_server,
                                  "--socket", "kovrane-kwin", "--xwayland", "--no-lockscreen",
                                  str(script)])
    given = wait_for("kwin_wayland to start its programs", lambda: env_path.exists() and
                     read_environment(env_path), timeout=30)
    return {**plasma_version(session), **start_udisks(session), **{key: given[key] for key in (
        "WAYLAND_DISPLAY", "DISPLAY", "XAUTHORITY") if key in given}}


def kwin_shortcuts(session):
    """Whether KWin's own shortcuts (Alt+F4 among them) are registered with the
    desktop's shortcut service, which grabs their keys on the X server."""
    answer = subprocess.run(
        ["dbus-send", "--session", "--print-reply", "--dest=org.kde.kglobalaccel",
         "/component/kwin", "org.kde.kglobalaccel.Component.shortcutNames"],
        env=session.env, capture_output=True, text=True, timeout=30)
    return '"Window Close"' in answer.stdout


def start_kwin_x11(session):
    """KWin as Plasma's X11 window manager and compositor, with its Breeze frames;
    ready once its shortcuts are (the shortcut service starts on the session bus
    when KWin first asks for it)."""
    # Plasma 6's session starts the shortcut service itself; Plasma 5's comes when asked.
    daemon = sorted(Path("/usr/lib").glob("*/libexec/kglobalacceld"))
    if daemon:
        session.start_logged("kglobalacceld", [str(daemon[0])])
    session.start_logged("kwin", ["kwin_x11", "--replace"])
    session.wait_for_window_manager()
    wait_for("KWin's shortcuts", lambda: kwin_shortcuts(session), timeout=30)
    return {**plasma_version(session), **start_udisks(session)}


def start_xfwm4(session):
    """xfwm4 as Xfce's window manager, with its default theme."""
    session.start_logged("xfwm4", ["xfwm4", "--replace"])
    session.wait_for_window_manager()
    return {}


def start_weston(session):
    """weston with its desktop shell, nested in the X server, drawing in software. Its
    screen leaves a strip of the X server's below it: weston takes the X pointer only
    once it has entered its window, and the pointer starts inside."""
    socket = "kovrane-weston"
    session.start_logged("weston", ["weston", "--backend=x11-backend.so", "--use-pixman",
                                    f"--socket={socket}", f"--width={SCREEN[0]}",
                                    f"--height={SCREEN[1] - 40}"])
    path = Path(session.env["XDG_RUNTIME_DIR"]) / socket
    wait_for("weston's socket", path.exists, timeout=30)
    wait_for("weston's window", lambda: "weston" in session.x("xwininfo", "-root", "-tree"))
    session.x("xdotool", "mousemove", str(SCREEN[0] // 2), str(SCREEN[1] - 1))
    # In at its right edge, where no window is placed.
    session.x("xdotool", "mousemove", str(SCREEN[0] - 2), str(SCREEN[1] // 2))
    # Without Xwayland, weston's programs have no X display.
    del session.env["DISPLAY"]
    return {"WAYLAND_DISPLAY": socket}


DESKTOPS.update({
    "kwin-wayland": Desktop("wayland", PLASMA, start_kwin_wayland, ("key", "button"),
                            dialog=plasma_dialog, programs=("kwin_wayland",)),
    "kwin-x11": Desktop("x11", PLASMA, start_kwin_x11, ("key", "button", "window manager"),
                        dialog=plasma_dialog, programs=("kwin_x11",)),
    "xfwm4": Desktop("x11", {"XDG_CURRENT_DESKTOP": "XFCE", "XDG_SESSION_DESKTOP": "xfce",
                             "DESKTOP_SESSION": "xfce"}, start_xfwm4,
                     ("key", "button", "window manager"), dialog="GTK",
                     programs=("xfwm4",)),
    # weston has no close of its own: its windows close by their frames' buttons.
    "weston": Desktop("wayland", {}, start_weston, ("button",), programs=("weston",)),
})


def pixels_of(shot, geometry):
    """The pixels of an area of a screenshot, as bytes, for comparing areas quickly."""
    data = shot.read_bytes()
    magic, width, height, depth, pixels = data.split(maxsplit=4)
    check(magic == b"P6" and depth == b"255", f"{shot} is not an 8-bit PPM file")
    width = int(width)
    x, y, w, h = geometry
    return b"".join(pixels[3 * (row * width + x):3 * (row * width + x + w)]
                    for row in range(y, y + h))


def same_area(a, b, geometry):
    return pixels_of(a, geometry) == pixels_of(b, geometry)


def cropped(shot, area, name):
    x, y, w, h = area
    out = shot.with_name(name)
    run("convert", str(shot), "-crop", f"{w}x{h}+{x}+{y}", "+repage", str(out))
    return out


def best_match(image, template, scratch, name):
    """Where template looks most like a part of image: (x, y, RMS difference 0..1)."""
    result = subprocess.run(["compare", "-metric", "RMSE", "-dissimilarity-threshold", "1", "-subimage-search", str(image),
                             str(template), str(scratch / f"{name}-map.png")],
                            capture_output=True, text=True, timeout=60)
    match = re.search(r"\(([0-9.e-]+)\) @ (\d+),(\d+)", result.stderr)
    check(match, f"compare found no match: {result.stderr.strip()}")
    return int(match[2]), int(match[3]), float(match[1])


class Session:
    """The X server, the session bus and portal, and the desktop's compositor."""

    def __init__(self, desktop, scratch, processes):
        self.desktop, self.scratch, self.processes = desktop, scratch, processes
        self.scale = None  # of the launchers' layout, once the first is found
        runtime = scratch / "runtime"
        runtime.mkdir(mode=0o700)
        home = scratch / "home"
        home.mkdir()
        self.env = {"PATH": "/usr/bin:/bin", "HOME": str(home), "LANG": "C.UTF-8",
                    "USER": os.environ.get("USER", "root"), "XDG_RUNTIME_DIR": str(runtime),
                    "XDG_SESSION_TYPE": desktop.session_type, **desktop.variables}
        # -noreset: a server that resets when its last client leaves refuses connections meanwhile.
        self.env["DISPLAY"] = ":" + start_reporting(
            processes, ["Xvfb", "-displayfd", "{fd}", "-nolisten", "tcp", "-noreset",
                        "-screen", "0", f"{SCREEN[0]}x{SCREEN[1]}x24"], scratch / "xvfb.log")
        self.x_server = self.env["DISPLAY"]  # where the screen and the seat are
        self.env["DBUS_SESSION_BUS_ADDRESS"] = start_reporting(
            processes, ["dbus-daemon", "--session", "--nofork", "--print-address={fd}"],
            scratch / "dbus.log", env=self.env)
        # Assistive technologies on, as a screen reader turns them on: Qt's windows, like
        # GTK's, are then on AT-SPI, where the file dialog is read.
        run("dbus-send", "--session", "--print-reply", "--dest=org.a11y.Bus", "/org/a11y/bus",
            "org.freedesktop.DBus.Properties.Set", "string:org.a11y.Status", "string:IsEnabled",
            "variant:boolean:true", env=self.env)
        self.env.update(desktop.start(self))
        self.dialog = desktop.dialog(self.env) if callable(desktop.dialog) else desktop.dialog
        if desktop.portal:
            self.start_portal(desktop.portal)
        self.screen = self.find_screen()
        # A click on the empty desktop first, as a session has had before any window: the
        # first button press on nested mutter 48's seat never reaches a frame drawn by a
        # program (the close button of Qt 6.8's frame stays, the next click closes).
        x, y, w, h = self.screen
        self.click(x + w - 20, y + h - 20)
        saw(f"{desktop.variables.get('XDG_CURRENT_DESKTOP')} on {desktop.session_type}: "
            f"the screen at {self.screen}")

    def start_logged(self, name, argv, **extra_env):
        log = open(self.scratch / f"{name}.log", "w")
        return self.processes.start(argv, env={**self.env, **extra_env}, stdout=log, stderr=log)

    def x(self, *argv, display=None):
        """An X tool run on the X server (or on another display: Xwayland's)."""
        env = dict(self.env, DISPLAY=display or self.x_server)
        return run(*argv, env=env)

    def start_portal(self, backend):
        """The desktop portal, started on the session bus as the session's first caller
        starts it, and asked for one of the desktop's settings, which its backend serves."""
        asked = ["dbus-send", "--session", "--print-reply", "--dest=org.freedesktop.portal.Desktop",
                 "/org/freedesktop/portal/desktop", "org.freedesktop.portal.Settings.Read",
                 "string:org.gnome.desktop.wm.preferences", "string:button-layout"]
        answer = run(*asked, env=self.env)
        layout = re.search(r'string "(.*)"', answer)
        check(layout, f"the desktop portal has no button layout: {answer}")
        owners = run("dbus-send", "--session", "--print-reply", "--dest=org.freedesktop.DBus",
                     "/org/freedesktop/DBus", "org.freedesktop.DBus.NameHasOwner",
                     f"string:{backend}", env=self.env)
        check("boolean true" in owners, f"the desktop portal does not use {backend}")
        saw(f"the desktop portal, through {backend}: the frame's buttons {layout[1]!r}")

    def wait_for_window_manager(self):
        def running():
            answer = subprocess.run(["xprop", "-root", "_NET_SUPPORTING_WM_CHECK"],
                                    env=dict(self.env, DISPLAY=self.x_server),
                                    capture_output=True, text=True, timeout=30)
            return "window id #" in answer.stdout

        wait_for("the window manager", running, timeout=20)

    def find_screen(self):
        """The compositor's screen on the X server: the window a nested compositor
        draws into, or the whole X screen."""
        if self.desktop.session_type != "wayland":
            return (0, 0, *SCREEN)

        def output():
            tree = self.x("xwininfo", "-root", "-children")
            windows = re.findall(r"^\s+0x[0-9a-f]+ .*?(\d+)x(\d+)\+(-?\d+)\+(-?\d+)", tree, re.M)
            big = [tuple(map(int, (x, y, w, h))) for w, h, x, y in windows
                   if int(w) >= 640 and int(h) >= 480]
            return big[0] if len(big) == 1 else None

        return wait_for("the compositor's window on the X server", output)

    def screenshot(self, name):
        """The X server's screen, as a PPM file: quick to write, and to read in pixels_of()."""
        shot = (self.scratch / "shots" / name).with_suffix(".ppm")
        shot.parent.mkdir(exist_ok=True)
        self.x("import", "-window", "root", "-depth", "8", f"ppm:{shot}")
        return shot

    def keys(self, *names):
        """Keys as the keyboard sends them: a combination held down, its last key
        pressed, then let go, with pauses a compositor sees as a user's."""
        for name in names:
            *held, key = name.split("+")
            for modifier in held:
                self.x("xdotool", "keydown", modifier)
            time.sleep(0.05)
            self.x("xdotool", "key", key)
            time.sleep(0.05)
            for modifier in reversed(held):
                self.x("xdotool", "keyup", modifier)
            if name != names[-1]:
                time.sleep(0.1)

    def type(self, text):
        self.x("xdotool", "type", "--delay", "30", text)

    def click(self, x, y):
        """A click as a hand makes it: the pointer comes onto the spot, rests, presses
        and lets go."""
        self.point(x, y)
        self.press()

    def point(self, x, y):
        """The pointer moved onto the spot as a hand moves it (a frame drawn by the
        program sees it enter and hover), and resting there."""
        for step in range(5, -1, -1):
            self.x("xdotool", "mousemove", str(x - 8 * step), str(y))
            time.sleep(0.05)
        time.sleep(0.3)

    def press(self):
        """The pointer's button pressed and let go where the pointer is."""
        self.x("xdotool", "mousedown", "1")
        time.sleep(0.1)
        self.x("xdotool", "mouseup", "1")


class Drawing:
    """Drawing on the compositor's screen, as the X server's Damage extension reports it:
    on the window a nested compositor draws into, or anywhere on an X11 screen."""

    def __init__(self, session):
        from Xlib import display
        from Xlib.ext import damage

        self.connection = display.Display(session.x_server)
        self.connection.damage_query_version()  # the extension answers nothing before it
        root = self.connection.screen().root
        target = root
        if session.desktop.session_type == "wayland":
            for child in root.query_tree().children:
                geometry = child.get_geometry()
                if (geometry.x, geometry.y, geometry.width, geometry.height) == session.screen:
                    target = child
        self.damage = target.damage_create(damage.DamageReportNonEmpty)
        self.connection.sync()

    def drawn(self, timeout):
        """Waits for drawing; its time (monotonic), or None when none came."""
        deadline = time.monotonic() + timeout
        while True:
            while self.connection.pending_events():
                if self.connection.next_event().type == \
                        self.connection.extension_event.DamageNotify:
                    when = time.monotonic()
                    self.connection.damage_subtract(self.damage)
                    self.connection.sync()
                    return when
            left = deadline - time.monotonic()
            if left <= 0:
                return None
            select.select([self.connection.fileno()], [], [], left)

    def settled(self, quiet):
        """Waits until nothing has been drawn for quiet seconds; the last drawing's time."""
        last, deadline = None, time.monotonic() + 20
        while (when := self.drawn(quiet)) is not None:
            last = when
            check(when < deadline, "the screen never stops being drawn")
        return last


class Launcher(StartedLauncher):
    """One launcher, started as the session starts programs, and its window on the screen."""

    def __init__(self, session, kovrane, work, name):
        self.session, self.work, self.name = session, work, name
        self.stderr = open(session.scratch / f"{name}.stderr", "w+")
        self.process = session.processes.start(
            [kovrane], cwd=work, env=session.env, stdin=subprocess.DEVNULL,
            stdout=subprocess.DEVNULL, stderr=self.stderr)
        self.origin = None
        self.scale = 1  # of the layout, from the picture's size on the screen

    def screenshot(self, name):
        self.running()
        return self.session.screenshot(name)

    def find_window(self, name="start.png", timeout=30):
        """The content's top left on the screen, found by its picture, once it is painted:
        (screenshot, x, y); and the layout's scale, the picture's size at which it is found
        (the window grows with a larger font, and further where a style's margins need
        it). The search runs on an eighth of the size at the font's scales, then at half
        size near what it found, at sizes 4 pixels apart around it, then at full size near
        that, a pixel of the width at a time. Each of ImageMagick's searches costs its
        positions times the picture's pixels: ImageMagick 7 (Debian 13) took 3 s for one
        scale on a quarter of the screen, 2 s for one size at full size 16 pixels each way,
        and the look at the screen before the window was there, 47 s of the wait's 30. A
        session's later launchers have the first one's scale."""
        known = self.session.scale
        found = []

        def painted():
            shot = self.screenshot(name)
            _, scale, x, y = self.search_screen(shot, [known] if known else SCALES)
            width = round(scale * 330)
            widths = [width] if known else [width + 4 * k for k in range(-4, 5)]
            half = self.search_near(shot, (x, y), 16, widths, 2)
            tried = {}

            def full(width):
                if width not in tried:
                    tried[width] = self.search_near(shot, half[2:], 4, [width], 1)
                return tried[width]

            # Half the size tells the width to a few pixels: at full size the search
            # follows the difference down, a pixel at a time, to where it is least.
            best = full(round(half[1] * 330))
            while not known and abs(best[1] - half[1]) * 330 < 12:
                nearer = min(full(round(best[1] * 330) + k) for k in (-2, -1, 1, 2))
                if nearer >= best:
                    break
                best = nearer
            found.append((shot, best[2], best[3], best[0], best[1]))
            # A window cut off shows part of its picture: near enough to be found here.
            return found[-1] if best[0] < 0.12 else None

        try:
            shot, x, y, difference, self.scale = wait_for("the window's picture on the screen",
                                                          painted, timeout=timeout)
        except Failure:
            if not found:
                raise
            raise Failure(f"the window's picture is nowhere on the screen: the nearest, at "
                          f"{found[-1][1:3]}, is {found[-1][3]:.3f} (RMS) away")
        self.session.scale = self.scale
        self.origin = (x, y)
        return shot, x, y

    def search_screen(self, shot, scales):
        """The best search() at the scales on an eighth of a screenshot."""
        reduced = self.session.scratch / "screen-8.png"
        run("convert", str(shot), "-scale", "12.5%", str(reduced))
        return min(self.search(reduced, 8, scale) for scale in scales)

    def search(self, image, reduction, scale):
        """Where the picture at a scale looks most like a part of an image reduced by a
        factor: (RMS difference, scale, x, y on the screen) for an image of the screen."""
        x, y, difference = best_match(image, self.picture(scale, reduction), self.session.scratch,
                                      "search")
        return difference, scale, reduction * x, reduction * y

    def search_near(self, shot, at, margin, widths, reduction):
        """The best search() at the picture's widths, on the area of the screen that holds
        each of them within margin of at, reduced by a factor. The area stays inside the
        screen, so that a search near its edge has room for the picture."""
        right, bottom = self.scaled((0, 0, 330, 250), max(widths) / 330)[2:]
        size = (min(SCREEN[0], right + 2 * margin), min(SCREEN[1], bottom + 2 * margin))
        left, top = (max(0, min(at[i] - margin, SCREEN[i] - size[i])) for i in (0, 1))
        near = cropped(shot, (left, top, *size), f"near-{reduction}.png")
        if reduction > 1:
            run("convert", str(near), "-scale", f"{100 / reduction}%", str(near))
        return min((difference, scale, left + x, top + y) for difference, scale, x, y in
                   (self.search(near, reduction, w / 330) for w in widths))

    def picture(self, scale, reduction=1):
        """The picture as the window shows it over its label at a scale of the layout: the
        drawing at 2x above 1x, stretched smoothly, as Qt does; reduced by a factor."""
        scratch = self.session.scratch
        width, height = self.scaled((0, 0, 330, 250), scale)[2:]
        picture = scratch / f"picture-{width}.png"
        if not picture.exists():
            drawing = PICTURE if scale == 1 else PICTURE.with_name("header@2x.png")
            run("convert", str(drawing), "-filter", "Triangle", "-resize", f"{width}x{height}!",
                str(picture))
        if reduction == 1:
            return picture
        reduced = scratch / f"picture-{width}-{reduction}.png"
        if not reduced.exists():
            run("convert", str(picture), "-scale", f"{100 / reduction}%", str(reduced))
        return reduced

    def scaled(self, area, scale=None):
        """An area of the layout as the window has it at its scale (or at scale)."""
        scale = self.scale if scale is None else scale
        return tuple(int(value * scale + 0.5) for value in area)  # as Qt rounds

    def stop(self):
        """Ends the launcher and waits until no window of it shows on the screen; the
        pointer then goes to the screen's corner, off the next launcher's frame, where
        a button under it would be drawn hovered, with its tip."""
        self.end()
        screen = self.session.screen
        self.session.x("xdotool", "mousemove", str(screen[0] + screen[2] - 1),
                       str(screen[1] + screen[3] - 1))
        self.wait_gone()

    def wait_gone(self):
        """Waits until the ended launcher's window no longer shows on the screen, where a
        compositor may keep it for a moment as it takes it away (weston 10 for a second
        or more, without its frame): the next launcher's search must not find it."""
        def gone():
            shot = self.session.screenshot("stopped.png")
            return self.search_screen(shot, [self.scale])[0] > 0.12

        wait_for(f"the window of the ended launcher ({self.name}) to go", gone, timeout=10)

    def on_screen(self, area):
        """An area of the layout, where it is on the screen."""
        x, y, w, h = self.scaled(area)
        return (self.origin[0] + x, self.origin[1] + y, w, h)

    def wait_for_change(self, what, before, area, name, timeout=10):
        """The first screenshot whose area (of the content) differs from before's."""
        def changed():
            shot = self.screenshot(name)
            return None if same_area(shot, before, self.on_screen(area)) else shot

        return wait_for(what, changed, timeout=timeout)

    def end(self):
        os.killpg(self.process.pid, 9)
        self.process.wait()

    def wait(self, after, limit):
        """The exit status, which must come within limit seconds."""
        try:
            return self.process.wait(timeout=limit)
        except subprocess.TimeoutExpired:
            raise Failure(f"kovrane ({self.name}) is still running {limit} s after {after}; "
                          f"its standard error: {self.output()[-2000:].strip()}")


def whole_window(launcher, shot, x, y):
    """Every control of the layout inside the screen, and the window's background around them."""
    sx, sy, sw, sh = launcher.session.screen
    _, _, width, height = launcher.scaled((0, 0, WIDTH, HEIGHT))
    check(sx <= x and sy <= y and x + width <= sx + sw and y + height <= sy + sh,
          f"the window's content at {x},{y} is not inside the screen {launcher.session.screen}")
    content = cropped(shot, (x, y, width, height), "content.png")
    top = cropped(content, launcher.scaled((0, 0, 330, 250)), "top.png")
    offset = rmse(top, launcher.picture(launcher.scale))
    check(offset < 0.03, f"the window's top {top_size(launcher)} differs from its picture by "
          f"{offset:.4f} (RMS): the picture is cut off or covered")
    areas = {name: launcher.scaled(area) for name, area in BACKGROUND.items()}
    background = image_info(content, areas["under the picture"], "-format", "%[pixel:p{0,0}]")
    for name, area in areas.items():
        count = colours(content, area)
        plain = image_info(content, area, "-format", "%[pixel:p{0,0}]")
        check(count == 1 and plain == background,
              f"the window's background {name} is not plain {background}: {count} colours "
              f"({plain} at its top left): the window may be cut off")
    for name, area in CONTROLS.items():
        dark = dark_pixels(content, launcher.scaled(area))
        check(dark >= 30, f"{name!r} shows no text at {area}: {dark} dark pixels")
    saw(f"the whole window at {x},{y}, {width}x{height} (the layout at {launcher.scale:.3f}): "
        "the picture, every control's text and the background between them, inside the screen")
    return content


def top_size(launcher):
    return "x".join(map(str, launcher.scaled((0, 0, 330, 250))[2:]))


def glyphs(strip):
    """Dark marks (text, button symbols) in a strip of the screen, left to right: (start, end)
    columns of runs of columns with dark pixels, runs closer than 7 columns taken as one."""
    # Dark pixels white, the rest black, then each column's brightest pixel: one row of bytes.
    result = subprocess.run(["convert", str(strip), "-colorspace", "Gray", "-threshold", "45%",
                             "-negate", "-scale", "x1!", "-depth", "8", "gray:-"],
                            capture_output=True, timeout=30)
    found = []
    for index, value in enumerate(result.stdout):
        if value > 0:
            if found and index - found[-1][1] < 7:
                found[-1][1] = index
            else:
                found.append([index, index])
    return [tuple(g) for g in found]


def row_means(shot, area):
    """The mean grey (0..1) of each row of an area of a screenshot, top to bottom, from one
    convert: the area scaled to a single column averages each row."""
    x, y, w, h = area
    result = subprocess.run(["convert", str(shot), "-crop", f"{w}x{h}+{x}+{y}", "+repage",
                             "-colorspace", "Gray", "-scale", f"1x{h}!", "-depth", "16",
                             "-endian", "MSB", "gray:-"], capture_output=True, timeout=30)
    check(len(result.stdout) == 2 * h, f"convert gave no row means: {result.stderr.strip()}")
    return [int.from_bytes(result.stdout[i:i + 2], "big") / 65535
            for i in range(0, len(result.stdout), 2)]


def title_bar(launcher, shot):
    """The frame's title bar over the content: (strip's screenshot, its area on the screen).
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
    area = (x + 4, y - rows + 3, width - 8, rows - 3)
    return cropped(shot, area, "title.png"), area


def frame_checks(launcher, shot):
    """A title bar with the caption; its buttons: (close button's centre on the screen, others)."""
    strip, (ax, ay, aw, ah) = title_bar(launcher, shot)
    marks = glyphs(strip)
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
    found = subprocess.run(["xdotool", "search", "--onlyvisible", "--pid",
                            str(launcher.process.pid)], env=dict(launcher.session.env),
                           capture_output=True, text=True, timeout=30).stdout.split()
    if not found:
        return None
    check(len(found) == 1, f"the launcher shows {len(found)} windows on {display}")
    window = found[0]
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
    shot = launcher.screenshot(name)
    result = subprocess.run(["compare", "-metric", "AE", "-fuzz", "10%", str(shot), str(before),
                             "null:"], capture_output=True, text=True, timeout=30)
    count = float(result.stderr.split()[0]) if result.stderr.split() else 0
    return f"{int(count)} pixels changed" if count > 5000 else None


class Focus:
    """Which control has the keyboard focus, as the screen shows it: when a key moves it,
    the control that had it and the one that gets it change their look."""

    def __init__(self, launcher, shot):
        self.launcher, self.shot, self.control = launcher, shot, None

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


def tick_pixels(shot, area):
    """The near-black pixels in an area: the tick, and not the focus's colour round its box."""
    return int(image_info(shot, area, "-colorspace", "Gray", "-threshold", "25%",
                          "-format", "%[fx:round(w*h*(1-mean))]"))


def indicator(launcher):
    """The check box's tick on the screen: the style's box, of a size of its own, at the
    left of the check box and in the middle of its height."""
    x, y, _, h = launcher.on_screen(CONTROLS[AUTOSTART])
    return (x, y + (h - 20) // 2, 20, 20)


def key_checks(launcher, shot):
    """Tab's order, Alt+U, Alt+S's box: as the screen shows them. Returns the focus."""
    session = launcher.session
    # A nested compositor takes the keys where the pointer is; an X11 one gives the new
    # window the keyboard.
    x, y, _, _ = launcher.on_screen((165, 125, 0, 0))
    session.x("xdotool", "mousemove", str(x), str(y))
    focus = Focus(launcher, shot)
    walk = [focus.key("Tab", f"tab-{step}.png") for step in range(len(TAB_ORDER) + 1)]
    start = TAB_ORDER.index(walk[0])
    expected = [TAB_ORDER[(start + i) % len(TAB_ORDER)] for i in range(len(walk))]
    check(walk == expected, f"Tab walks {walk}, not {expected}")
    saw(f"Tab walks {' -> '.join(walk)}")

    tick = focus.shot
    session.keys("alt+u")
    box = indicator(launcher)
    wait_for("Alt+U to take the tick", lambda: not same_area(
        launcher.screenshot("untick.png"), tick, box))
    time.sleep(0.4)  # the box is shown pressed for a moment first
    untick = launcher.screenshot("untick.png")
    ticks = [tick_pixels(shot, box) for shot in (tick, untick)]
    check(ticks[1] < ticks[0] // 2, f"Alt+U did not take the tick: {ticks[0]} pixels of the "
          f"tick before, {ticks[1]} after")
    session.keys("alt+u")
    # Nearer the tick than the empty box: the focus drawn round the text beside it
    # may shade a letter's edge in the area.
    wait_for("Alt+U to give the tick back", lambda: tick_pixels(
        launcher.screenshot("tick.png"), box) > (ticks[0] + ticks[1]) / 2)
    time.sleep(0.3)
    focus.settle("tick.png")
    saw(f"Alt+U took the tick and gave it back (the focus on {focus.control!r})")

    before = focus.shot
    session.keys("alt+s")
    box = wait_for("Alt+S's box", lambda: new_window(launcher, before, "box.png"))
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

    def find(accessible, role, found=None, depth=0):
        found = [] if found is None else found
        if accessible.getRole() == role:
            found.append(accessible)
        if depth < 16:
            for child in accessible:
                if child is not None:
                    find(child, role, found, depth + 1)
        return found

    def filter_boxes(dialog):
        return [box for box in find(dialog, pyatspi.ROLE_COMBO_BOX)
                if any(item.name.startswith("All files")
                       for item in find(box, pyatspi.ROLE_LIST_ITEM))]

    def dialogs():
        desktop = pyatspi.Registry.getDesktop(0)
        desktop.clearCache()
        tops = [top for app in desktop if app is not None
                and app.get_process_id() == launcher.process.pid for top in app]
        # A Qt dialog that a platform theme's stands in for is there too, without controls.
        return [top for top in tops if top.getRole() == pyatspi.ROLE_FILE_CHOOSER
                or top.getRole() == pyatspi.ROLE_DIALOG and filter_boxes(top)]

    found = wait_for("the file dialog on AT-SPI", dialogs, timeout=10)
    check(len(found) == 1, f"the launcher shows {len(found)} file dialogs on AT-SPI")
    dialog = found[0]
    if dialog.getRole() == pyatspi.ROLE_FILE_CHOOSER:
        folders = [b.name for b in find(dialog, pyatspi.ROLE_TOGGLE_BUTTON)
                   if b.getState().contains(pyatspi.STATE_CHECKED)]
        filters = [c.name.strip() for c in find(dialog, pyatspi.ROLE_COMBO_BOX)]
        check(len(folders) == 1 and len(filters) == 1,
              f"GTK's dialog's path bar shows {folders}, its filters {filters}")
        return "GTK", folders[0], filters[0]
    paths = [box.name for box in find(dialog, pyatspi.ROLE_COMBO_BOX) if box.name.startswith("/")]
    filters = [box.name.strip() for box in filter_boxes(dialog)]
    check(len(paths) == 1 and len(filters) == 1,
          f"the dialog names the paths {paths}, the filters {filters}")
    path = Path(paths[0])  # without KDE's slash at the end
    buttons = [b.name for b in find(dialog, pyatspi.ROLE_PUSH_BUTTON)
               if b.getState().contains(pyatspi.STATE_SHOWING)]
    parts = list(path.parts)
    kde = any(buttons[i:i + len(parts)] == parts for i in range(len(buttons)))
    return "KDE" if kde else "", str(path), filters[0]


def keyboard_again(launcher, before, area, name):
    """Waits until the window has the keyboard back after a box or dialog of its own went:
    its title bar, or the area (of the content) with the focus in it, drawn as before
    (weston gives the keyboard back about a second after the box goes)."""
    x, y, width, _ = launcher.on_screen((0, 0, WIDTH, HEIGHT))
    title = (x, y - 20, width, 16)

    def back():
        shot = launcher.screenshot(name)
        return (same_area(shot, before, title)
                or same_area(shot, before, launcher.on_screen(area)))

    wait_for("the window to have the keyboard again", back)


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
    check(whose == session.dialog, f"the file dialog is {names[whose]}, not "
          f"{names[session.dialog]}" + (" (plasma-integration brings it)"
                                        if session.dialog == "KDE" else ""))
    work = launcher.work.name if whose == "GTK" else str(launcher.work.resolve())
    check(folder == work and shown.startswith("ROM files"),
          f"{names[whose]} dialog shows the folder {folder!r} and the filter {shown!r}")
    saw(f"{names[whose]} file dialog, in the folder {folder!r}, with the filter {shown!r}")
    session.type(ROM)
    time.sleep(0.5)
    session.keys("Return")
    records = wait_for("the emulator to start", lambda: sorted(launcher.work.glob("launch-*.args")))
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
        r for r in launcher.work.glob("launch-*.args") if r not in records])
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


def close_through_window_manager(window, display_name):
    """Asks the window manager to close the window, as a pager or task bar does."""
    from Xlib import X, display, protocol

    connection = display.Display(display_name)
    root = connection.screen().root
    event = protocol.event.ClientMessage(
        window=connection.create_resource_object("window", window),
        client_type=connection.intern_atom("_NET_CLOSE_WINDOW"),
        data=(32, [X.CurrentTime, 2, 0, 0, 0]))
    root.send_event(event, event_mask=X.SubstructureRedirectMask | X.SubstructureNotifyMask)
    connection.sync()
    connection.close()


def storm(session, kovrane, work, rounds, counting=False):
    """Launchers one after another, as tests/wayland/closestorm.py runs them on sway: each
    shown, given keys (Tab, which repaints the buttons) and closed the desktop's
    first way (its close key, else the frame's close button). Each must end within
    closestorm.EXIT_LIMIT s with status 0, having printed nothing; counting, every
    round runs and one line says how many ended each way (closestorm.report)."""
    drawing = Drawing(session)
    x, y, w, h = session.screen
    session.x("xdotool", "mousemove", str(x + w // 2), str(y + h // 2))
    how = session.desktop.closes[0]
    started = 0
    # The content's top left from the top left of what a window changes on the screen
    # as it shows (its frame's), and the close button's from the content's: the same
    # for every window, taken from one found by its picture.
    content = button = None

    def close_button(launcher, before):
        """Where the window's close button is. The compositor may put each window
        elsewhere (weston does, at random); a search for its picture on the whole screen
        takes seconds, so the window is first looked for where the screen changed."""
        nonlocal content, button
        shot = launcher.screenshot(f"storm-{started}.png")
        changed = re.fullmatch(r"\d+x\d+\+(\d+)\+(\d+)", run(
            "convert", str(before), str(shot), "-compose", "difference", "-composite",
            "-colorspace", "Gray", "-threshold", "5%", "-format", "%@", "info:"))
        if content and changed:
            x, y = int(changed[1]) + content[0], int(changed[2]) + content[1]
            launcher.scale = session.scale
            top = cropped(shot, (x, y, *launcher.scaled((0, 0, 330, 250))[2:]), "top.png")
            if rmse(top, launcher.picture(launcher.scale)) < 0.12:
                return x + button[0], y + button[1]
        shot, x, y = launcher.find_window(f"storm-{started}.png")
        if changed:
            content = (x - int(changed[1]), y - int(changed[2]))
        if not button:
            bx, by = frame_checks(launcher, shot)[0]
            button = (bx - x, by - y)
        return x + button[0], y + button[1]

    def run_once():
        nonlocal started
        drawing.settled(0.2)
        started += 1
        before = session.screenshot("storm-before.png") if how == "button" else None
        launcher = Launcher(session, kovrane, work, f"storm-{started}")
        if not drawing.drawn(15):
            launcher.end()
            return ("never mapped", "the launcher showed nothing within 15 s", None)
        drawing.settled(0.2)
        if launcher.process.poll() is not None:
            return ("ended early", f"status {launcher.process.returncode} before its close: "
                    f"{launcher.output().strip()[-500:]}", None)
        if how == "button":
            session.point(*close_button(launcher, before))
        session.x("xdotool", "key", "--delay", "30", "Tab", "Tab", "Tab")
        if how == "button":
            session.press()
        else:
            send_close(launcher, how, None)
        # From the close's last event (the key or button let go), as in close().
        return closestorm.outcome(launcher.process, launcher.output, time.monotonic())

    results = closestorm.runs(run_once, rounds, until_failure=not counting)
    closer = "+".join(session.desktop.close_key) if how == "key" else "the frame's close button"
    closestorm.report(results, rounds, counting, closer)


def test(name, kovrane, fake_emulator, screenshot, storm_rounds, counting, scratch, processes):
    desktop = DESKTOPS[name]
    missing = [tool for tool in desktop.programs if not shutil.which(tool)]
    check(not missing, f"{name} needs {', '.join(missing)} (scripts/packages/test)")
    session = Session(desktop, scratch, processes)
    work = scratch / "work"
    work.mkdir()
    shutil.copy(fake_emulator, work / "vexlun2")
    (work / ROM).write_bytes(b"\0" * 16)

    if storm_rounds:
        return storm(session, kovrane, work, storm_rounds, counting)

    launcher = Launcher(session, kovrane, work, "first")
    shot, x, y = launcher.find_window()
    first = shot
    whole_window(launcher, shot, x, y)
    button, others = frame_checks(launcher, shot)
    x_window_checks(launcher)
    dialog_checks(launcher, key_checks(launcher, shot))
    closes = list(desktop.closes)
    close(launcher, closes.pop(0), button)
    for index, how in enumerate(closes):
        launcher = Launcher(session, kovrane, work, f"close-{index}")
        shot, _, _ = launcher.find_window(f"close-{index}.png")
        button, others = frame_checks(launcher, shot)
        close(launcher, how, button)
    # Each other button last, on a launcher of its own: one that works may take the window away.
    for index in range(len(others)):
        launcher = Launcher(session, kovrane, work, f"button-{index}")
        shot, _, _ = launcher.find_window(f"button-{index}.png")
        button_check(launcher, frame_checks(launcher, shot)[1][index], shot)
        moved_window_check(launcher)
        launcher.stop()
    # Under GNOME, Qt 6.4's launcher is an XWayland client: there the storm closes
    # an X11 window that mutter frames, and Qt takes it down as on X11.
    if desktop.session_type == "wayland":
        storm(session, kovrane, work, STORM_ROUNDS)
    if screenshot:
        screenshot.parent.mkdir(parents=True, exist_ok=True)
        run("convert", str(first), "-crop", "x".join(map(str, session.screen[2:])) +
            f"+{session.screen[0]}+{session.screen[1]}", "+repage", "-strip", str(screenshot))


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("desktop", choices=sorted(DESKTOPS))
    parser.add_argument("kovrane", type=Path)
    parser.add_argument("fake_emulator", type=Path)
    parser.add_argument("--screenshot", type=Path)
    parser.add_argument("--storm", type=int, metavar="ROUNDS", help="instead of the checks, "
                        "that many launchers one after another, each closed after keys")
    parser.add_argument("--count", action="store_true", help="with --storm, every round "
                        "whatever happens, and one line of how many ended each way")
    parser.add_argument("--keep", type=Path, help="where to copy the run's screenshots and "
                        "logs when a check fails")
    arguments = parser.parse_args()

    def body(scratch, processes):
        try:
            return test(arguments.desktop, str(arguments.kovrane.resolve()),
                        arguments.fake_emulator, arguments.screenshot, arguments.storm,
                        arguments.count, scratch, processes)
        except Failure:
            if arguments.keep:
                shutil.copytree(scratch, arguments.keep, dirs_exist_ok=True,
                                ignore=shutil.ignore_patterns("runtime", "home"))
            raise

    began = time.monotonic()
    # A round of the storm takes one to four seconds; counting, a hang takes EXIT_LIMIT more.
    per_round = 4 + (closestorm.EXIT_LIMIT if arguments.count else 0)
    wayland = DESKTOPS[arguments.desktop].session_type == "wayland"
    limit = TIME_LIMIT + (arguments.storm or STORM_ROUNDS * wayland) * per_round
    status = run_checks(f"desktop-{arguments.desktop}", limit, body)
    if status == 0:
        print(f"{arguments.desktop}: all checks passed in {time.monotonic() - began:.1f} s")
    return status


if __name__ == "__main__":
    sys.exit(main())
