#!/usr/bin/python3
# SPDX-FileCopyrightText: The Kovrane developers
# SPDX-License-Identifier: GPL-3.0-or-later
"""udisks2 for a desktop session of the tests, on its system bus, with no disks.

    udisks.py    (on the bus that DBUS_SYSTEM_BUS_ADDRESS names)

Plasma's session has udisks2 (plasma-workspace depends on it), and KDE's file
dialog asks it, through KDE's Solid, for the disks to list among its places;
where it is missing, Solid warns on the program's standard error at every
question. The real one would list the machine's own disks; this one answers
the same questions with none: each of its paths is an empty node.
"""

import sys

from gi.repository import Gio, GLib

NAME = "org.freedesktop.UDisks2"
ROOT = "/org/freedesktop/UDisks2"


def answer(connection, message, incoming):
    """Answers the questions to udisks2's objects as the bus hands them over, before GDBus
    sees them: Solid introspects block_devices and drives for their children."""
    path = message.get_path() or ""
    if (not incoming or message.get_message_type() != Gio.DBusMessageType.METHOD_CALL
            or not (path == ROOT or path.startswith(ROOT + "/"))):
        return message
    if message.get_member() == "Introspect":
        reply = message.new_method_reply()
        reply.set_body(GLib.Variant("(s)", ("<node/>",)))
    else:
        reply = message.new_method_error_literal("org.freedesktop.DBus.Error.UnknownMethod",
                                                 "a stand-in with no disks")
    connection.send_message(reply, Gio.DBusSendMessageFlags.NONE)
    return None


def main():
    connection = Gio.bus_get_sync(Gio.BusType.SYSTEM)
    connection.add_filter(answer)
    owned = connection.call_sync("org.freedesktop.DBus", "/org/freedesktop/DBus",
                                 "org.freedesktop.DBus", "RequestName",
                                 GLib.Variant("(su)", (NAME, 4)), None,
                                 Gio.DBusCallFlags.NONE, -1, None)
    if owned.unpack()[0] != 1:  # the primary owner
        sys.exit(f"udisks.py: {NAME} is taken on the system bus")
    GLib.MainLoop().run()


if __name__ == "__main__":
    main()
