#!/usr/bin/python3
# SPDX-FileCopyrightText: The Kovrane developers
# SPDX-License-Identifier: GPL-3.0-or-later
"""Prints what AT-SPI shows of one process's windows, as JSON.

    atspitree.py PID

A list of the process's top-level windows, each {"role", "name", "description",
"children"}, two levels of children deep: enough for the launcher's controls
and a message box's texts. The Wayland window test runs it as the user the
launcher runs as, on their session bus; Debian's python3 has pyatspi.
"""

import json
import sys

import pyatspi


def node(accessible, depth):
    children = ([node(child, depth - 1) for child in accessible if child is not None]
                if depth else [])
    return {"role": accessible.getRoleName(), "name": accessible.name,
            "description": accessible.description, "children": children}


def main():
    pid = int(sys.argv[1])
    desktop = pyatspi.Registry.getDesktop(0)
    desktop.clearCache()  # nothing runs AT-SPI's event loop here to keep the cache current
    windows = [node(top, 2) for app in desktop
               if app is not None and app.get_process_id() == pid for top in app]
    print(json.dumps(windows))


if __name__ == "__main__":
    main()
