#!/usr/bin/python3
# SPDX-FileCopyrightText: The Kovrane developers
# SPDX-License-Identifier: GPL-3.0-or-later
"""A drag source for the real-window test, standing in for a file manager: a
small GTK 3 window that, when the mouse drags from it, offers the files named
on its command line as a text/uri-list, for copying only.

    dragsource.py X Y FILE...

It shows itself at X, Y and prints, one line each, flushed:
    window ID           once it is mapped (the X window, in decimal)
    answer ACTIONS      each time the target under the pointer answers
                        (an empty list: the target refuses the drag)
    failed RESULT       when the drag ends without a drop (no-target, ...)
    ended               when the drag is over, dropped or not
Debian's python3 runs it, for python3-gi and gir1.2-gtk-3.0.
"""

import sys
from pathlib import Path

import gi

gi.require_version("Gdk", "3.0")
gi.require_version("Gtk", "3.0")
from gi.repository import Gdk, Gtk  # noqa: E402


def say(*words):
    print(*words, flush=True)


def actions(context):
    chosen = context.get_selected_action()
    return [flag.value_nicks[0] for flag in (Gdk.DragAction.COPY, Gdk.DragAction.MOVE,
                                             Gdk.DragAction.LINK) if chosen & flag]


def main():
    x, y = int(sys.argv[1]), int(sys.argv[2])
    uris = [Path(name).absolute().as_uri() for name in sys.argv[3:]]

    window = Gtk.Window(title="drag source")
    window.set_default_size(100, 100)
    window.move(x, y)
    area = Gtk.EventBox()
    area.drag_source_set(Gdk.ModifierType.BUTTON1_MASK, [], Gdk.DragAction.COPY)
    area.drag_source_add_uri_targets()

    def give(_widget, _context, data, _info, _time):
        data.set_uris(uris)

    area.connect("drag-data-get", give)
    area.connect("drag-begin", lambda _w, context: context.connect(
        "action-changed", lambda c, _a: say("answer", ",".join(actions(c)))))
    area.connect("drag-failed", lambda _w, _c, result: say("failed", result.value_nick) or False)
    area.connect("drag-end", lambda *_: say("ended"))
    window.add(area)
    window.connect("map-event", lambda w, _e: say("window", w.get_window().get_xid()))
    window.connect("destroy", Gtk.main_quit)
    window.show_all()
    Gtk.main()


if __name__ == "__main__":
    main()
