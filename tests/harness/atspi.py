# SPDX-FileCopyrightText: The Kovrane developers
# SPDX-License-Identifier: GPL-3.0-or-later
"""The launcher as a screen reader finds it on AT-SPI (pyatspi, on the session
bus that DBUS_SESSION_BUS_ADDRESS names in this process)."""

from harness.layout import TITLE
from harness.processes import check


def role(name):
    """AT-SPI's number for a role, by pyatspi's name for it (FRAME, PUSH_BUTTON): the numbers
    stay, while at-spi2-core's own words for them change ("push button" is "button" in 2.56)."""
    import pyatspi

    return int(getattr(pyatspi, "ROLE_" + name))


def top_levels(pid):
    """Every top-level window of the process's applications. Qt's GTK theme loads GTK,
    whose own bridge registers a second application of the same process, without windows."""
    import pyatspi

    desktop = pyatspi.Registry.getDesktop(0)
    desktop.clearCache()  # nothing runs AT-SPI's event loop here to keep the cache current
    return [top for app in desktop if app is not None and app.get_process_id() == pid
            for top in app if top is not None]


def windows(pid, wanted_role, name):
    """The process's top-level windows of that role and name."""
    return [top for top in top_levels(pid) if top.getRole() == role(wanted_role)
            and top.name == name]


def main_frame(pid):
    """The launcher's main window on AT-SPI, or None while there is not one."""
    frames = windows(pid, "FRAME", TITLE)
    return frames[0] if len(frames) == 1 else None


def box_texts(pid, title="Error"):
    """The texts of the message box with that title, once AT-SPI shows it; else None."""
    boxes = windows(pid, "ALERT", title)
    return [child.name for child in boxes[0] if child.getRole() == role("LABEL")] if boxes else None


def central_area(frame):
    """The window's central area. Breeze (Plasma 6) gives every main window a hidden
    widget of its own, a filler that is not showing, beside it."""
    import pyatspi

    central = [child for child in frame if child.getRole() == role("FILLER")
               and child.getState().contains(pyatspi.STATE_SHOWING)]
    check(len(central) == 1, "the window has no central area for AT-SPI")
    return central[0]


def controls(frame):
    """The controls in the window's central area: (role, name, checked)."""
    import pyatspi

    return [(int(c.getRole()), c.name, c.getState().contains(pyatspi.STATE_CHECKED))
            for c in central_area(frame) if c.getRole() != role("IMAGE")]


def checked(pid, name):
    """Whether the control of that name is checked, as AT-SPI says."""
    return {control: state for _, control, state in controls(main_frame(pid))}[name]


def labels(pid):
    """The labels in the window's central area: (name, description)."""
    return [(c.name, c.description) for c in central_area(main_frame(pid))
            if c.getRole() == role("LABEL")]


def find(accessible, wanted, depth=16):
    """Every accessible of a role (a pyatspi number) at most depth levels under accessible."""
    found = [accessible] if accessible.getRole() == wanted else []
    if depth:
        for child in accessible:
            if child is not None:
                found += find(child, wanted, depth - 1)
    return found
