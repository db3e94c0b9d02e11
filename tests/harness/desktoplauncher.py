# SPDX-FileCopyrightText: The Kovrane developers
# SPDX-License-Identifier: GPL-3.0-or-later
"""A launcher started as a desktop's session starts programs, and its window found
on the screen by its picture (Launcher): what tests/desktops/desktop.py's cases
look at and work.
"""

import os
import subprocess
import time

from harness.desktops import SCREEN
from harness.layout import HEIGHT, PICTURE, TOP, WIDTH
from harness.processes import Failure, StartedLauncher, wait_for
from harness.screen import best_match, load, reduced, resized_picture, same_area

# The window grows with a larger desktop font (GTK's "Sans 10" is 13 px): the
# scales its layout may have, by the font's pixel size against 12 px.
SCALES = [pixels / 12 for pixels in range(12, 17)]
# The search for the window's picture: first on the screen reduced by this factor, then
# at full size within this many pixels of what it found there.
REDUCTION, MARGIN = 4, 12


class Launcher(StartedLauncher):
    """One launcher, started as the session starts programs, and its window on the screen."""

    def __init__(self, session, kovrane, work, name, look=None):
        self.session, self.work, self.name, self.look = session, work, name, look
        self.stderr = open(session.scratch / f"{name}.stderr", "w+")
        self.process = session.processes.start(
            session.launcher_command(kovrane, look), cwd=work, env=session.env,
            stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL, stderr=self.stderr)
        self.origin = None
        self.scale = 1  # of the layout, from the picture's size on the screen

    def screenshot(self, name):
        self.running()
        return self.session.screenshot(name)

    def find_window(self, name="start.png", timeout=30, drawn=True):
        """The content's top left on the screen, found by its picture, once it is painted:
        (screenshot as pixels, x, y); and the layout's scale, the picture's size at which it
        is found (the window grows with a larger font, and further where a style's margins
        need it). A session's later launchers in the same look have the first one's scale
        (a look's theme may bring another font); the first's is taken where two looks in a
        row find the picture at the same scale and place, as a compositor may zoom a new
        window in (mutter does) or out as it goes. Drawn, the screenshot is one taken once
        the window and its frame are drawn (still())."""
        found = []
        known = self.look_name() in self.session.scales

        def painted():
            shot = self.screenshot(name)
            found.append((shot, *self.locate(load(shot))))
            # A window cut off shows part of its picture: near enough to be found here.
            if found[-1][1] >= 0.12:
                return None
            steady = known or len(found) > 1 and found[-2][2:] == found[-1][2:]
            return found[-1] if steady else None

        try:
            shot, difference, self.scale, x, y = wait_for("the window's picture on the screen",
                                                          painted, timeout=timeout)
        except Failure:
            if self.process.poll() is not None:
                raise Failure(f"kovrane ({self.name}) did not start: it ended with status "
                              f"{self.process.returncode} before its window showed; its "
                              f"standard error: {self.output()[-2000:].strip()}")
            if not found:
                raise
            raise Failure(f"the window's picture is nowhere on the screen: the nearest, at "
                          f"{found[-1][3:5]}, is {found[-1][1]:.3f} (RMS) away")
        self.session.scales[self.look_name()] = self.scale
        self.origin = (x, y)
        # Found as soon as its content is painted: its frame may not be yet, and a window
        # manager may move it to its place after it first shows.
        return self.still(name) if drawn else (shot, x, y)

    def locate(self, screen):
        """Where the picture looks most like a part of the screen: (difference, scale, x, y).
        It is looked for at the font's scales (or the session's) on the screen reduced,
        then at full size near what that found: at widths 4 pixels apart around it, then
        a pixel at a time, to where the difference is least."""
        known = self.session.scales.get(self.look_name())
        small = reduced(screen, REDUCTION)
        coarse = min(self.search(small, scale, REDUCTION) for scale in ([known] if known
                                                                        else SCALES))
        at = coarse[2:]
        if known:
            return self.search(screen, known, near=at)
        tried = {}

        def full(width):
            if width not in tried:
                tried[width] = self.search(screen, width / 330, near=at)
            return tried[width]

        width = round(coarse[1] * 330)
        best = min(full(width + 4 * k) for k in range(-4, 5))
        while (nearer := min(full(round(best[1] * 330) + k) for k in (-2, -1, 1, 2))) < best:
            best = nearer
        return best

    def search(self, image, scale, reduction=1, near=None):
        """The picture at a scale looked for on an image of the screen reduced by a factor,
        or at full size within MARGIN of a place (near): (difference, scale, x, y on the
        screen). The area near the place stays inside the screen, so that a search near
        its edge has room for the picture."""
        area = None
        if near:
            size = [min(SCREEN[i], length + 2 * MARGIN)
                    for i, length in enumerate(self.scaled(TOP, scale)[2:])]
            left, top = (max(0, min(near[i] - MARGIN, SCREEN[i] - size[i])) for i in (0, 1))
            area = (left, top, *size)
        difference, x, y = best_match(image, self.picture(scale, reduction), area)
        return difference, scale, reduction * x, reduction * y

    def picture(self, scale, reduction=1):
        """The picture as the window shows it over its label at a scale of the layout: the
        drawing at 2x above 1x, stretched smoothly, as Qt does; reduced by a factor."""
        width, height = self.scaled(TOP, scale)[2:]
        drawing = PICTURE if scale == 1 else PICTURE.with_name("header@2x.png")
        picture = resized_picture(drawing, width, height,
                                  self.session.scratch / f"picture-{width}.png")
        return picture if reduction == 1 else reduced(picture, reduction)

    def look_name(self):
        return self.look.name if self.look else None

    def dialog(self):
        """Whose file dialog it shows (Desktop.dialog): GTK's only with Qt's GTK theme."""
        if self.look and not self.look.gtk_theme and self.session.dialog == "GTK":
            return ""
        return self.session.dialog

    def scaled(self, area, scale=None):
        """An area of the layout as the window has it at its scale (or at scale)."""
        scale = self.scale if scale is None else scale
        return tuple(int(value * scale + 0.5) for value in area)  # as Qt rounds

    def stop(self):
        """Ends the launcher, unless it has ended, and waits until no window of it shows on
        the screen; the pointer then goes to the screen's corner, off the next launcher's
        frame, where a button under it would be drawn hovered, with its tip."""
        if self.process.poll() is None:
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
            return self.locate(load(self.session.screenshot("stopped.png")))[0] > 0.12

        wait_for(f"the window of the ended launcher ({self.name}) to go", gone, timeout=10)

    def still(self, name):
        """(screenshot as pixels, x, y) once two looks in a row, 0.3 s apart, find the
        window at the same place, and drawn the same there, its content and what its frame
        may have above it (a title bar, which desktop.py's title_bar() looks for): a window is
        drawn in steps, and one that the pointer has just entered may repaint itself as the
        active one. The window's place (origin) is where they found it."""
        looks = []

        def steady():
            if looks:
                time.sleep(0.3)  # a whole repaint
            shot = load(self.screenshot(name))
            difference, _, x, y = self.locate(shot)
            looks.append((shot, x, y) if difference < 0.12 else None)
            if len(looks) < 2 or None in looks[-2:] or looks[-2][1:] != looks[-1][1:]:
                return False
            width, height = self.scaled((0, 0, WIDTH, HEIGHT))[2:]
            top = max(0, y - 80)
            return same_area(looks[-2][0], shot, (x, top, width, y + height - top))

        wait_for("the window to be drawn still", steady, timeout=5)
        shot, x, y = looks[-1]
        self.origin = (x, y)
        return shot, x, y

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
