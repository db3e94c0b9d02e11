#!/usr/bin/python3
# SPDX-FileCopyrightText: The Kovrane developers
# SPDX-License-Identifier: GPL-3.0-or-later
"""kovrane.exe under Wine at Windows' display scales and text sizes: the
window's size, every text shown and clear of its control's edges, its picture,
and Exit where it is drawn, with nothing from Wine or Qt but what Wine alone
makes Qt say.

    winescale.py scale-DPI[-PXpx] --build BUILD --prefix PREFIX --session EXE
                 [--screenshot FILE]

DPI is the display's, Wine's LogPixels: 96, 120, 144 or 192 (100, 125, 150
and 200 %). -PXpx sets a larger text size, as Windows' setting does: a message
font of DejaVu Sans PX pixels high at 100 % in place of Wine's. The picture,
where the label has more device pixels than the 1x picture, must be the
drawing made for them, not the 1x picture enlarged. --screenshot keeps the
window once every check has passed. How a case runs is harness/wine.py's.
"""

import re
import sys
from pathlib import Path

from harness.display import window_size
from harness.layout import PICTURE
from harness.processes import check, run, saw, wait_for
from harness.screen import area_of, colours, resized_picture, rmse, save
from harness.wine import (WATCHED, Launcher, case_arguments, prepare, run_case, session,
                          set_display, texts_whole)

# The cases at a display scale (DPI) and with a larger message font (PX px).
SCALED = ["scale-96", "scale-120", "scale-144", "scale-192", "scale-96-12px", "scale-96-16px",
          "scale-144-16px"]
# Root-mean-square difference (0..1) under which the window's picture is the
# drawing it should show, resized by ImageMagick rather than by Qt: measured
# 0.0019-0.0054 for that drawing, 0.023-0.029 for the 1x picture enlarged, and
# 0.010-0.018 between the 2x and the 3x drawing.
SHARP = 0.009


def scale_case(case):
    """Case scale-DPI[-PXpx]: the display's DPI and the message font's pixel size, if not Wine's."""
    match = re.fullmatch(r"scale-(\d+)(?:-(\d+)px)?", case)
    return int(match.group(1)), int(match.group(2)) if match.group(2) else None


def scaled(launcher, dpi, pixels, screenshot):
    """The window at a display scale and with Wine's or a larger message font.
    Qt scales the window as a whole by the device pixel ratio and keeps its
    font's logical size, and the window grows with a font above 12 px: the
    whole window at that size; every text whole, each showing in its control
    and none running into the control's right edge (a text cut off by its
    control ends in its letters there); where the picture's label has more
    device pixels than the 1x picture, the picture over them the drawing made
    for them rather than the 1x picture enlarged; and Exit where it is drawn.
    kovrane.exe's manifest makes it aware of each monitor's scale."""
    ratio, font_scale = dpi / 96, max(1, pixels / 12) if pixels else 1
    scale = ratio * font_scale
    window = launcher.window
    size = window_size(window)
    expected = (round(330 * scale), round(500 * scale))
    check(all(abs(a - b) <= 1 for a, b in zip(size, expected)),
          f"at {dpi} DPI the window is {size[0]}x{size[1]}, not {expected[0]}x{expected[1]}")
    saw(f"{dpi} DPI: window {size[0]}x{size[1]}")

    # The label's logical size, which Qt rounds half up to device pixels.
    width, height = (int(round(length * font_scale) * ratio + 0.5) for length in (330, 250))
    scratch = Path(launcher.output.name).parent
    shot = scratch / "window.png"

    def painted():
        run("import", "-window", str(window), str(shot))
        return colours(shot, (0, 0, width, height)) > 1000

    wait_for("the window to be painted", painted)
    texts_whole(shot, scale, f"at {dpi} DPI")
    saw(f"{dpi} DPI: every text shown and clear of its control's edges")

    needed = max(width / 330, height / 250)
    if needed > 1:
        drawing = "header@2x.png" if needed <= 2 else "header@3x.png"
        top = area_of(shot, (0, 0, width, height))

        def resized(name):
            return resized_picture(PICTURE.parent / name, width, height,
                                   scratch / f"{name}-{width}x{height}.png")

        sharp, enlarged = resized(drawing), resized(PICTURE.name)
        offset = rmse(top, sharp)
        check(offset < SHARP,
              f"the top {width}x{height} differs from {drawing} by {offset:.4f} (RMSE)")
        # The check fails the 1x picture enlarged, which the window would show without the drawing.
        control = rmse(enlarged, sharp)
        check(control >= SHARP, f"the 1x picture enlarged is only {control:.4f} from {drawing}")
        saw(f"top {width}x{height}: {offset:.4f} RMS from {drawing}, "
            f"{rmse(top, enlarged):.4f} from the 1x picture enlarged")

    launcher.exit_quietly(scale)
    saw("Exit, where it is drawn: status 0, and nothing from Wine or Qt but what Wine alone makes "
        "Qt say")
    if screenshot:
        save(shot, screenshot)


def main():
    arguments = case_arguments(__doc__.split("\n\n")[0], SCALED).parse_args()

    def body(scratch, processes):
        dpi, pixels = scale_case(arguments.case)
        # At 200 % the window is 1000 pixels high.
        _, folder, env = prepare(arguments, scratch, processes, "1600x1200x24")
        set_display(dpi, pixels, env)
        env.update(WATCHED)
        with session(env, arguments.session, scratch):
            launcher = Launcher(processes, arguments.build.resolve() / "kovrane.exe", folder, env,
                                scratch, arguments.session)
            return scaled(launcher, dpi, pixels, arguments.screenshot)

    return run_case(arguments.case, body)


if __name__ == "__main__":
    sys.exit(main())
