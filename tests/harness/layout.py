# SPDX-FileCopyrightText: The Kovrane developers
# SPDX-License-Identifier: GPL-3.0-or-later
"""The launcher's window as the tests know it: its title, its picture, and
where its layout puts each control at Qt's 12 px font (x, y, width, height),
the plain background between them, and what a screen reader finds in it."""

from pathlib import Path

SOURCE = Path(__file__).resolve().parent.parent.parent
PICTURE = SOURCE / "images" / "header.xpm"
TITLE = "Kovrane GUI v2.0"
WIDTH, HEIGHT = 330, 500  # the window's content at Qt's 12 px font
TOP = (0, 0, 330, 250)  # the picture's label

AUTOSTART = "Autostart ROM file after loading it"
# What the lower part of the window shows, by the controls' geometry.
CONTROLS = {
    "Load ROM": (10, 270, 80, 27),
    "Load BIOS": (10, 340, 80, 27),
    "Start": (10, 390, 80, 27),
    "About": (230, 440, 80, 27),
    "No ROM loaded": (100, 275, 210, 20),
    AUTOSTART: (10, 310, 230, 20),
    "Using default BIOS": (100, 345, 220, 20),
    "Exit": (10, 440, 80, 27),
}
GAPS = {
    "under the picture": (0, 250, 330, 15),
    "beside Start": (100, 390, 120, 27),
    "between Exit and About": (100, 440, 120, 27),
}
# What a screen reader finds in the window, in order: role (see harness.atspi.role), name.
ACCESSIBLE = [
    ("PUSH_BUTTON", "Load ROM"),
    ("PUSH_BUTTON", "Load BIOS"),
    ("PUSH_BUTTON", "Start"),
    ("PUSH_BUTTON", "About"),
    ("LABEL", "No ROM loaded"),
    ("CHECK_BOX", AUTOSTART),
    ("LABEL", "Using default BIOS"),
    ("PUSH_BUTTON", "Exit"),
]
