# SPDX-FileCopyrightText: The Kovrane developers
# SPDX-License-Identifier: GPL-3.0-or-later
"""X displays of the tests' own (Xvfb), session buses, and the X windows on them
as the window manager reads them: their titles, sizes and what they are sent."""

import re
import subprocess

from harness.processes import run, start_reporting


def start_xvfb(processes, log, screen="640x600x24"):
    """An Xvfb of its own: its display's name (":N"). -noreset: a server that resets
    when its last client leaves (the display check's) refuses connections meanwhile."""
    return ":" + start_reporting(
        processes, ["Xvfb", "-displayfd", "{fd}", "-nolisten", "tcp", "-noreset",
                    "-screen", "0", screen], log)


def start_session_bus(processes, log, env=None, argv_prefix=(), address=None):
    """A session bus of its own: its address."""
    argv = [*argv_prefix, "dbus-daemon", "--session", "--nofork", "--print-address={fd}"]
    if address:
        argv.append(f"--address={address}")
    return start_reporting(processes, argv, log, env=env)


def start_accessibility_bus(env, argv_prefix=()):
    """AT-SPI's bus, started on the session bus before any launcher, as a desktop session
    starts it: a launcher with AT-SPI on that starts it itself can learn its owner before
    the signal that it has one, and Qt then warns that the two differ
    (qt.dbus.integration: "name 'org.a11y.Bus' had owner '' but we thought it was ...")."""
    run(*argv_prefix, "dbus-send", "--session", "--print-reply", "--dest=org.a11y.Bus",
        "/org/a11y/bus", "org.a11y.Bus.GetAddress", env=env)


def visible_windows(pid, env=None, only_visible=True):
    """The X windows of a process, as xdotool finds them by their _NET_WM_PID."""
    result = subprocess.run(["xdotool", "search", *(["--onlyvisible"] if only_visible else []),
                             "--pid", str(pid)], env=env, capture_output=True, text=True,
                            timeout=30)
    return [int(w) for w in result.stdout.split()]


def window_title(window, env=None):
    return re.findall(r'^_NET_WM_NAME\(UTF8_STRING\) = "(.*)"$',
                      run("xprop", "-id", str(window), "_NET_WM_NAME", env=env), re.M)


def window_size(window, env=None):
    """The X window's width and height, as the X server has them."""
    geometry = run("xwininfo", "-id", str(window), env=env)
    return tuple(int(re.search(rf"^\s*{what}: (\d+)$", geometry, re.M).group(1))
                 for what in ("Width", "Height"))


def window_origin(window, env=None):
    """The X window's top left on the screen."""
    geometry = run("xwininfo", "-id", str(window), env=env)
    return tuple(int(re.search(rf"^\s*Absolute upper-left {axis}:\s+(\d+)$", geometry,
                               re.M).group(1)) for axis in "XY")


def map_letters(display_name, letters):
    """Puts the letters that the keyboard has no key for on spare keys of their own, for
    good: xdotool, which would map one to a spare key for the moment of its press alone,
    then finds it there; a program may read such a press after that moment's mapping
    has been undone, and take another key."""
    from Xlib import display

    connection = display.Display(display_name)
    info = connection.display.info
    first, count = info.min_keycode, info.max_keycode - info.min_keycode + 1
    mapping = connection.get_keyboard_mapping(first, count)
    spare = [first + i for i, keysyms in enumerate(mapping) if not any(keysyms)]
    # X's keysym of a Unicode character outside Latin-1.
    wanted = [0x01000000 + ord(letter) for letter in dict.fromkeys(letters) if ord(letter) > 0xff]
    missing = [keysym for keysym in wanted if not connection.keysym_to_keycode(keysym)]
    for keycode, keysym in zip(reversed(spare), missing):
        connection.change_keyboard_mapping(keycode, [(keysym,) * len(mapping[0])])
    connection.sync()
    connection.close()


def client_message(display_name, window, atom, data, to_root=False):
    """Sends a client message about the window: to the window itself, or to the root,
    where the window manager takes requests for it."""
    from Xlib import X, display, protocol

    connection = display.Display(display_name)
    target = connection.create_resource_object("window", window)
    event = protocol.event.ClientMessage(window=target, client_type=connection.intern_atom(atom),
                                         data=(32, [connection.intern_atom(d) if isinstance(d, str)
                                                    else d for d in data]))
    if to_root:
        connection.screen().root.send_event(
            event, event_mask=X.SubstructureRedirectMask | X.SubstructureNotifyMask)
    else:
        target.send_event(event)
    connection.sync()  # closing alone may drop the queued request
    connection.close()


def close_request(window, env):
    """Sends WM_DELETE_WINDOW, as a window manager does for the close box."""
    client_message(env["DISPLAY"], window, "WM_PROTOCOLS", ["WM_DELETE_WINDOW", 0, 0, 0, 0])


def close_through_window_manager(window, display_name):
    """Asks the window manager to close the window, as a pager or task bar does."""
    client_message(display_name, window, "_NET_CLOSE_WINDOW", [0, 2, 0, 0, 0], to_root=True)
