# SPDX-FileCopyrightText: The Kovrane developers
# SPDX-License-Identifier: GPL-3.0-or-later
"""Desktop sessions of the tests' own: an X server (Xvfb) with a session bus, the
desktop's portal where it has one, and the desktop's compositor or window manager
in it, started with the variables that desktop's session sets; a nested Wayland
compositor draws its screen into a window of that X server, and the keys and
clicks sent to the X server reach it as its seat. tests/desktops/desktop.py
checks the launcher in them, bench/desktopprobe.py measures programs there.
A new desktop is a row of DESKTOPS (and a name in tests/desktops/CMakeLists.txt);
a look its users can pick (a dark one) is a Look in its row.
"""

import configparser
import json
import os
import re
import select
import shlex
import shutil
import subprocess
import time
from dataclasses import dataclass
from pathlib import Path
from typing import Callable

from harness.display import start_session_bus, start_xvfb
from harness.processes import check, read_environment, run, saw, wait_for

SCREEN = (1024, 768)


@dataclass
class Look:
    """A look that a desktop's user can pick in its settings, other than the one it comes
    with, and what Qt makes of it (docs/desktops.md, "Dark mode")."""

    name: str
    # choose(session) writes the setting as the desktop's settings write it, and returns
    # the function that puts it back as it was.
    choose: Callable
    dark: bool  # whether the launcher's window comes out dark
    # Whether the launcher has Qt's GTK theme (qt6-gtk-platformtheme), which the tests'
    # machines have installed: without it, it runs with no theme plugin in sight.
    gtk_theme: bool = True


@dataclass
class Desktop:
    """How a desktop's session runs: what starts its compositor or window
    manager, the variables its session sets, and which closes it offers."""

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
    # Whether a click on the empty desktop opens a menu of the compositor's (labwc's root
    # menu), which stays and takes the next click: the session then makes no first click.
    desktop_menu: bool = False
    # Where a release may lack it: why its tests are skipped where its programs are missing.
    missing: str = ""
    looks: tuple = ()  # of Look: the other looks its users pick, each checked
    # restyle(session, dark) changes the desktop's style to its dark one, or back to its
    # own, while programs run: where the desktop tells them of the change.
    restyle: Callable | None = None
    # Whether Qt draws the launcher's frame there with every Qt (a Wayland compositor that
    # draws none), where the keys case checks that its title bar follows the keyboard.
    # Under GNOME on Wayland Qt 6.8 draws it, Qt 6.4 through Xwayland not.
    qt_frame: bool = False


def skip_reason(desktop):
    """Why the desktop's tests are skipped here, if they are: a release without it."""
    if desktop.missing and not all(map(shutil.which, desktop.programs)):
        return f"{', '.join(desktop.programs)} missing: {desktop.missing}"
    return ""


def environment_file(session, name):
    """A command, for a compositor to run as it runs the session's programs, that
    writes the environment it was given to a file, and the file."""
    path = session.scratch / f"{name}.env"
    command = ["sh", "-c", f'env >"{path}.partial" && mv "{path}.partial" "{path}" '
               "&& exec sleep 1000"]
    return command, path


def start_mutter_wayland(session):
    """mutter as GNOME's Wayland compositor, nested in the X server, with its
    Xwayland; the variables it gives the programs it starts are the session's."""
    command, env_path = environment_file(session, "mutter")
    # Its screen, a window on the X server's: room for the window grown with GNOME's
    # font. For mutter alone: the session's programs never see the variable.
    width, height = session.size
    session.start_logged("mutter", ["mutter", "--nested", "--wayland", "--", *command],
                         MUTTER_DEBUG_DUMMY_MODE_SPECS=f"{width - 24}x{height - 48}")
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


def portal_colour_scheme(session):
    """The colour scheme the desktop portal gives programs: 0 none, 1 dark, 2 light."""
    answer = run("dbus-send", "--session", "--print-reply",
                 "--dest=org.freedesktop.portal.Desktop", "/org/freedesktop/portal/desktop",
                 "org.freedesktop.portal.Settings.Read", "string:org.freedesktop.appearance",
                 "string:color-scheme", env=session.env)
    found = re.search(r"uint32 (\d+)", answer)
    check(found, f"the desktop portal has no colour scheme: {answer}")
    return int(found[1])


# Sets a GSettings key of the session's user (its value given) or resets it, on dconf, as
# GNOME's settings do: GLib's gsettings tool is not on every machine, its Python binding is.
GSETTINGS = """
import sys
import gi
gi.require_version("Gio", "2.0")
from gi.repository import Gio
schema, key, *value = sys.argv[1:]
settings = Gio.Settings.new(schema)
settings.set_string(key, value[0]) if value else settings.reset(key)
Gio.Settings.sync()
"""


def gsettings(session, schema, key, *value):
    run("/usr/bin/python3", "-c", GSETTINGS, schema, key, *value, env=session.env)


# GNOME's Appearance settings write the colour scheme alone (GNOME 42 and later; GTK 3's
# theme stays Adwaita), which the portal gives programs: its values there.
GNOME_SCHEMES = {"default": 0, "prefer-dark": 1, "prefer-light": 2}


def gnome_colour_scheme(session, scheme):
    """Sets GNOME's colour scheme (a key of GNOME_SCHEMES) as its Appearance settings do,
    or resets it (None), once the portal gives programs the new one."""
    gsettings(session, "org.gnome.desktop.interface", "color-scheme", *([scheme] if scheme
                                                                        else []))
    wanted = GNOME_SCHEMES[scheme or "default"]
    wait_for(f"the portal's colour scheme to be {wanted}",
             lambda: portal_colour_scheme(session) == wanted, timeout=10)


def gnome_style(scheme):
    """GNOME's Appearance setting for a colour scheme, as a Look's choose()."""
    def choose(session):
        gnome_colour_scheme(session, scheme)
        return lambda: gnome_colour_scheme(session, None)

    return choose


def gnome_restyle(session, dark):
    """GNOME's Appearance setting changed to "Dark" (or back to "Default")."""
    gnome_colour_scheme(session, "prefer-dark" if dark else None)


# GNOME's dark style, which Qt leaves light on both releases and the launcher follows
# (app/gnomedarkstyle.cpp), with Qt's GTK theme and without; its light one, which
# leaves the window as the desktop's default does.
GNOME_LOOKS = (Look("GNOME's dark style", gnome_style("prefer-dark"), dark=True),
               Look("GNOME's dark style without Qt's GTK theme", gnome_style("prefer-dark"),
                    dark=True, gtk_theme=False),
               Look("GNOME's light style", gnome_style("prefer-light"), dark=False))

DESKTOPS = {
    "mutter-wayland": Desktop("wayland", GNOME, start_mutter_wayland, ("key", "button"),
                              dialog="GTK", portal=GNOME_PORTAL, programs=("mutter",),
                              looks=GNOME_LOOKS, restyle=gnome_restyle),
    "mutter-x11": Desktop("x11", GNOME, start_mutter_x11, ("key", "button", "window manager"),
                          dialog="GTK", portal=GNOME_PORTAL, programs=("mutter",),
                          looks=GNOME_LOOKS, restyle=gnome_restyle),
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


def breeze_dark(session):
    """Plasma's colour scheme Breeze Dark, in the user's kdeglobals as Plasma's colour
    settings write it: every group of the installed scheme (kde-style-breeze's) but its
    translated titles, its name ([General] ColorScheme) among them, over those groups'
    keys in the file, whose other groups stay (KDE's file dialog keeps its own there)."""
    scheme = Path("/usr/share/color-schemes/BreezeDark.colors")
    check(scheme.exists(), f"{scheme} missing (kde-style-breeze)")
    settings = Path(session.env["HOME"]) / ".config" / "kdeglobals"
    given = settings.read_text() if settings.exists() else None
    # As KDE writes them: keys in their case, no spaces round "=".
    groups = configparser.ConfigParser(interpolation=None, strict=False)
    groups.optionxform = str
    groups.read_string(given or "")
    colours = configparser.ConfigParser(interpolation=None)
    colours.optionxform = str
    colours.read(scheme)
    check(colours.get("General", "ColorScheme", fallback="") == "BreezeDark",
          f"{scheme} does not name itself BreezeDark")
    written = {}
    for group in colours.sections():
        if not groups.has_section(group):
            groups.add_section(group)
        for key, value in colours.items(group):
            if not re.fullmatch(r"Name(\[.*\])?", key):
                groups.set(group, key, value)
                # KConfig names a group within a group ("[Colors:Header][Inactive]") so.
                written.setdefault(group.replace("][", "\x1d"), []).append(key)
    settings.parent.mkdir(parents=True, exist_ok=True)
    with open(settings, "w") as file:
        groups.write(file, space_around_delimiters=False)

    def changed():
        run("/usr/bin/python3", "-c", KDEGLOBALS_CHANGED, json.dumps(written), env=session.env)

    changed()
    saw(f"Breeze Dark in {settings}" + (f", over its {len(given.splitlines())} lines"
                                        if given else ""))

    def back():
        if given is None:
            settings.unlink()
        else:
            settings.write_text(given)
        changed()

    return back


# What Plasma's colour settings tell the session once they have written kdeglobals (the
# groups and keys given as JSON): KConfig's notice of the keys written, on which KWin's
# frames and Plasma's platform theme read the file again, and KGlobalSettings'
# notifyChange for the palette (0). dbus-send cannot send KConfig's notice; GLib can.
KDEGLOBALS_CHANGED = """
import json
import sys
import gi
gi.require_version("Gio", "2.0")
from gi.repository import Gio, GLib
bus = Gio.bus_get_sync(Gio.BusType.SESSION)
groups = {group: [key.encode() for key in keys] for group, keys in json.loads(sys.argv[1]).items()}
bus.emit_signal(None, "/kdeglobals", "org.kde.kconfig.notify", "ConfigChanged",
                GLib.Variant("(a{saay})", (groups,)))
bus.emit_signal(None, "/KGlobalSettings", "org.kde.KGlobalSettings", "notifyChange",
                GLib.Variant("(ii)", (0, 0)))
bus.flush_sync()
"""


def start_udisks(session):
    """The system bus of Plasma's session, with udisks2 on it, which plasma-workspace
    brings: a stand-in with no disks (udisks.py). A bus of the session bus's own
    configuration stands in for the system's. Returns the variable that names it."""
    address = start_session_bus(
        session.processes, session.scratch / "system-bus.log", env=session.env,
        address=f"unix:path={session.env['XDG_RUNTIME_DIR']}/system_bus")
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
                                    f"--socket={socket}", f"--width={session.size[0]}",
                                    f"--height={session.size[1] - 40}"])
    path = Path(session.env["XDG_RUNTIME_DIR"]) / socket
    wait_for("weston's socket", path.exists, timeout=30)
    wait_for("weston's window", lambda: "weston" in session.x("xwininfo", "-root", "-tree"))
    width, height = session.size
    session.x("xdotool", "mousemove", str(width // 2), str(height - 1))
    # In at its right edge, where no window is placed.
    session.x("xdotool", "mousemove", str(width - 2), str(height // 2))
    # Without Xwayland, weston's programs have no X display.
    del session.env["DISPLAY"]
    return {"WAYLAND_DISPLAY": socket}


def start_labwc(session):
    """labwc, the compositor of Raspberry Pi OS's desktop, nested in the X server through
    wlroots' X11 backend, drawing in software, with its own default settings (no
    configuration of the user's), its Xwayland started as a program first wants it; the
    variables it gives the programs it starts are the session's."""
    command, env_path = environment_file(session, "labwc")
    session.start_logged("labwc", ["labwc", "--startup", shlex.join(command)],
                         WLR_BACKENDS="x11", WLR_RENDERER="pixman")
    given = wait_for("labwc to start its programs", lambda: env_path.exists() and
                     read_environment(env_path), timeout=30)
    # Its screen is the window wlroots opens, 1024x768, and follows that window's size.
    width, height = session.size
    if (width, height) != (1024, 768):
        tree = session.x("xwininfo", "-root", "-children")
        window = re.search(r"^\s+(0x[0-9a-f]+) .*1024x768\+", tree, re.M)
        check(window, f"no window of labwc's screen on the X server: {tree}")
        window = window[1]
        session.x("xdotool", "windowsize", window, str(width), str(height))
        wait_for(f"labwc's screen at {width}x{height}", lambda: f"{width}x{height}+0+0" in
                 session.x("xwininfo", "-id", window), timeout=10)
    return {key: given[key] for key in ("WAYLAND_DISPLAY", "DISPLAY", "XAUTHORITY")
            if key in given}


# Breeze Dark: Qt 6.4's own KDE theme reads the colours from kdeglobals, as Plasma 6's
# platform theme does for Qt 6.8.
PLASMA_LOOKS = (Look("Breeze Dark", breeze_dark, dark=True),)

DESKTOPS.update({
    "kwin-wayland": Desktop("wayland", PLASMA, start_kwin_wayland, ("key", "button"),
                            dialog=plasma_dialog, programs=("kwin_wayland",),
                            looks=PLASMA_LOOKS),
    "kwin-x11": Desktop("x11", PLASMA, start_kwin_x11, ("key", "button", "window manager"),
                        dialog=plasma_dialog, programs=("kwin_x11",), looks=PLASMA_LOOKS),
    "xfwm4": Desktop("x11", {"XDG_CURRENT_DESKTOP": "XFCE", "XDG_SESSION_DESKTOP": "xfce",
                             "DESKTOP_SESSION": "xfce"}, start_xfwm4,
                     ("key", "button", "window manager"), dialog="GTK",
                     programs=("xfwm4",)),
    # weston has no close of its own: its windows close by their frames' buttons.
    "weston": Desktop("wayland", {}, start_weston, ("button",), programs=("weston",),
                      qt_frame=True),
    # What labwc sets for its programs where the session has not set it.
    "labwc": Desktop("wayland", {"XDG_CURRENT_DESKTOP": "labwc:wlroots"}, start_labwc,
                     ("key", "button"), programs=("labwc",), desktop_menu=True,
                     missing="Debian 12 has no labwc (Debian 13 has 0.8)"),
})


class Session:
    """The X server (of size pixels), the session bus and portal, and the desktop's
    compositor."""

    def __init__(self, desktop, scratch, processes, size=SCREEN, config=None):
        """config: the user's settings, files by their paths under ~/.config, there before
        the desktop starts."""
        self.desktop, self.scratch, self.processes = desktop, scratch, processes
        self.size = size
        # Of the launchers' layout in each look (None: the desktop's own), once the first is
        # found.
        self.scales = {}
        runtime = scratch / "runtime"
        runtime.mkdir(mode=0o700)
        home = scratch / "home"
        home.mkdir()
        for name, text in (config or {}).items():
            (home / ".config" / name).parent.mkdir(parents=True, exist_ok=True)
            (home / ".config" / name).write_text(text)
        self.env = {"PATH": "/usr/bin:/bin", "HOME": str(home), "LANG": "C.UTF-8",
                    "USER": os.environ.get("USER", "root"), "XDG_RUNTIME_DIR": str(runtime),
                    "XDG_SESSION_TYPE": desktop.session_type, **desktop.variables}
        self.env["DISPLAY"] = start_xvfb(processes, scratch / "xvfb.log",
                                         f"{size[0]}x{size[1]}x24")
        self.x_server = self.env["DISPLAY"]  # where the screen and the seat are
        self.env["DBUS_SESSION_BUS_ADDRESS"] = start_session_bus(
            processes, scratch / "dbus.log", env=self.env)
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
        if not desktop.desktop_menu:
            self.click(x + w - 20, y + h - 20)
        saw(f"{desktop.variables.get('XDG_CURRENT_DESKTOP')} on {desktop.session_type}: "
            f"the screen at {self.screen}")

    def start_logged(self, name, argv, **extra_env):
        log = open(self.scratch / f"{name}.log", "w")
        return self.processes.start(argv, env={**self.env, **extra_env}, stdout=log, stderr=log)

    def launcher_command(self, kovrane, look=None):
        """The launcher's command in a look: without Qt's GTK theme, a copy of the launcher
        that finds Qt's plugins but that theme (without_gtk_theme())."""
        if not look or look.gtk_theme:
            return [kovrane]
        return [str(self.without_gtk_theme(kovrane))]

    def without_gtk_theme(self, kovrane):
        """A copy of the launcher that sees Qt's plugins but its GTK theme, as where
        qt6-gtk-platformtheme is not installed: beside it a qt.conf, which Qt reads from
        the program's folder, names a plugin folder of links to each of Qt's plugins but
        that one. Made once a session. A mount over Qt's theme plugins would hide it too,
        but needs a mount namespace of its own, which a root entered with plain chroot
        refuses (its / is no mount point: "cannot change root filesystem propagation"),
        as does a container without the right to mount."""
        folder = self.scratch / "without-gtk-theme"
        copy = folder / Path(kovrane).name
        if copy.exists():
            return copy
        found = sorted(Path("/usr/lib").glob("*/qt6/plugins/platformthemes/libqgtk3.so"))
        check(found, "Qt's GTK theme is not installed (qt6-gtk-platformtheme)")
        plugins, theme = found[0].parent.parent, found[0]
        for kind in filter(Path.is_dir, plugins.iterdir()):
            (folder / "plugins" / kind.name).mkdir(parents=True)
            for plugin in kind.iterdir():
                if plugin != theme:
                    (folder / "plugins" / kind.name / plugin.name).symlink_to(plugin)
        (folder / "qt.conf").write_text(f"[Paths]\nPlugins={folder / 'plugins'}\n")
        shutil.copy2(kovrane, copy)
        return copy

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
            return (0, 0, *self.size)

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
