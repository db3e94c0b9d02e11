# SPDX-FileCopyrightText: The Kovrane developers
# SPDX-License-Identifier: GPL-3.0-or-later
"""The small screens the launcher is tried on (tests/desktops/smallscreen.py), and the
benchmarks beside the floor (bench/desktopprobe.py): a desktop's session on a screen of
that size, with that desktop's font and a panel where its users have one."""

import re
from dataclasses import dataclass

from harness.desktops import DESKTOPS, Session
from harness.processes import saw, wait_for

# The desktops' fonts, in their own settings, which Qt's platform theme for each reads.
GTK_SANS_12 = {"gtk-3.0/settings.ini": "[Settings]\ngtk-font-name=Sans 12\n"}
CANTARELL_11 = {"gtk-3.0/settings.ini": "[Settings]\ngtk-font-name=Cantarell 11\n"}
# A 36 px panel along the top, as labwc keeps it clear: its margin (Raspberry Pi OS's
# panel, a layer-shell client, takes its place the same way).
LABWC_TOP_36 = {"labwc/rc.xml": '<?xml version="1.0"?>\n<labwc_config>\n'
                '  <margin top="36" />\n</labwc_config>\n'}
NOTO_SANS_10 = {"kdeglobals": "[General]\nfont=Noto Sans,10,-1,5,400,0,0,0,0,0,0,0,0,0,0,1\n"}


@dataclass
class Screen:
    """A small screen and its desktop."""

    desktop: str  # a row of DESKTOPS
    size: tuple  # the X server's; a nested compositor's screen is 24x48 smaller
    files: dict  # the desktop's settings, under ~/.config
    # A panel's height along the top: on X11 a window with its strut, as a panel sets it;
    # on Wayland the compositor's own, which `files` set.
    panel: int = 0
    qt_scale: str = ""  # QT_SCALE_FACTOR, as a desktop's display scale sets it for Qt
    # The X screen's size changed to this (RandR) once the window shows, as a monitor's
    # mode is changed, and the checks made after.
    changed_to: tuple = ()


SCREENS = {
    "xfwm4-800x480": Screen("xfwm4", (800, 480), GTK_SANS_12, panel=36),
    "labwc-800x480": Screen("labwc", (800, 480), LABWC_TOP_36, panel=36),
    "mutter-x11-1024x600": Screen("mutter-x11", (1024, 600), CANTARELL_11),
    "mutter-wayland-1024x600": Screen("mutter-wayland", (1048, 648), CANTARELL_11),
    "kwin-x11-1280x800": Screen("kwin-x11", (1280, 800), NOTO_SANS_10),
    "mutter-x11-1080p-175": Screen("mutter-x11", (1920, 1080), CANTARELL_11, qt_scale="1.75"),
    "xfwm4-1280x800-to-800x480": Screen("xfwm4", (1280, 800), GTK_SANS_12,
                                        changed_to=(800, 480)),
}


def top_panel(session, height):
    """A panel along the top of the X screen, as Xfce's is: a dock window with a strut of
    its height, which the window manager leaves out of the work area (_NET_WORKAREA),
    Qt's available geometry. It stays while the connection returned is open."""
    from Xlib import X, Xatom, display

    connection = display.Display(session.x_server)
    screen = connection.screen()
    width = session.size[0]
    panel = screen.root.create_window(0, 0, width, height, 0, screen.root_depth,
                                      X.InputOutput, X.CopyFromParent,
                                      background_pixel=0x2e3440)  # a dark grey
    atom = connection.intern_atom
    panel.change_property(atom("_NET_WM_WINDOW_TYPE"), Xatom.ATOM, 32,
                          [atom("_NET_WM_WINDOW_TYPE_DOCK")])
    panel.change_property(atom("_NET_WM_STRUT"), Xatom.CARDINAL, 32, [0, 0, height, 0])
    panel.change_property(atom("_NET_WM_STRUT_PARTIAL"), Xatom.CARDINAL, 32,
                          [0, 0, height, 0, 0, 0, 0, 0, 0, width - 1, 0, 0])
    panel.map()
    connection.sync()

    def work_area():
        answer = session.x("xprop", "-root", "_NET_WORKAREA")
        found = re.search(r"= (\d+), (\d+), (\d+), (\d+)", answer)
        return found and tuple(map(int, found.groups())) == (0, height, width,
                                                             session.size[1] - height)

    wait_for(f"the work area below a {height} px panel", work_area, timeout=10)
    saw(f"a panel {width}x{height} along the top, its strut in the work area")
    return connection


def small_screen(screen, scratch, processes):
    """The desktop's session on the screen, its settings there before it starts, and the
    X11 panel's connection (None on Wayland, where the compositor keeps the panel's
    room, or without a panel), which keeps the panel while it is open."""
    desktop = DESKTOPS[screen.desktop]
    session = Session(desktop, scratch, processes, screen.size, screen.files)
    if screen.qt_scale:
        session.env["QT_SCALE_FACTOR"] = screen.qt_scale
    x11_panel = screen.panel and desktop.session_type == "x11"
    return session, top_panel(session, screen.panel) if x11_panel else None
