# SPDX-FileCopyrightText: The Kovrane developers
# SPDX-License-Identifier: GPL-3.0-or-later
"""Screenshots and pictures as arrays of pixels (OpenCV and numpy): statistics of
an area, comparisons, and the search for a picture on a screen.

Each function takes an image file or an image already loaded (load()), in
OpenCV's order of channels, blue, green, red. Areas are (x, y, width, height).
Differences are root-mean-square over every channel, 0 (the same) to 1, as
ImageMagick's compare -metric RMSE gives them.
"""

from pathlib import Path

import cv2
import numpy

from harness.layout import PICTURE, TOP
from harness.processes import check, run

# Rec. 709's weights of blue, green and red in a pixel's grey, as ImageMagick's
# -colorspace Gray takes them.
GREY = numpy.array([0.0722, 0.7152, 0.2126])


def load(image):
    if isinstance(image, numpy.ndarray):
        return image
    pixels = cv2.imread(str(image), cv2.IMREAD_COLOR)
    check(pixels is not None, f"{image} is no picture OpenCV reads")
    return pixels


def area_of(image, area):
    x, y, w, h = area
    return load(image)[y:y + h, x:x + w]


def grey(image, area=None):
    """Each pixel's grey, 0..1."""
    pixels = load(image) if area is None else area_of(image, area)
    return pixels @ GREY / 255


def colours(image, area):
    """How many colours the area has."""
    return len(numpy.unique(area_of(image, area).reshape(-1, 3), axis=0))


def dark_pixels(image, area, threshold=0.40):
    """The pixels of the area whose grey is at most threshold: text, on the window's background."""
    return int((grey(image, area) <= threshold).sum())


def luminance(colours):
    """WCAG 2's relative luminance (0..1) of colours (an array whose last axis is blue, green,
    red, 0..255): each channel taken from sRGB to linear light, weighted as GREY does."""
    channels = numpy.asarray(colours, dtype=numpy.float64) / 255
    linear = numpy.where(channels <= 0.04045, channels / 12.92,
                         ((channels + 0.055) / 1.055) ** 2.4)
    return linear @ GREY


def background_colour(image, area):
    """The area's most common colour."""
    found, counts = numpy.unique(area_of(image, area).reshape(-1, 3), axis=0, return_counts=True)
    return tuple(int(v) for v in found[counts.argmax()])


def hex_colour(colour):
    """A colour (blue, green, red) as #rrggbb."""
    return "#" + "".join(f"{int(v):02x}" for v in reversed(colour))


# Pixels of an area that may stand out further than what is measured there: a stray dot
# of another colour, a corner of a frame. The measure is taken past them.
STRAY_PIXELS = 4


def _ratio(a, b):
    """WCAG 2's contrast ratio, 1 (none) to 21 (black on white), of two luminances (or arrays
    of them)."""
    return (numpy.maximum(a, b) + 0.05) / (numpy.minimum(a, b) + 0.05)


def _ratios(first, second):
    """The contrast ratio of each pair of colours of two arrays alike in shape, or of each of
    an array and one colour."""
    return _ratio(luminance(first), luminance(second))


def background(image, area):
    """The luminance of the area's most common colour: the background of what it shows."""
    return float(luminance(background_colour(image, area)))


def contrast_ratios(image, area, against=None):
    """Each pixel's contrast ratio with a luminance: by default the area's background."""
    against = background(image, area) if against is None else against
    return _ratio(luminance(area_of(image, area)), against)


def ink(image, area, against=None, ratio=3.0):
    """How many pixels of the area stand out from a luminance (by default the area's
    background) by at least a contrast ratio: text and lines, on a light background or a
    dark one. 3:1 leaves out the faint edges of antialiased letters."""
    return int((contrast_ratios(image, area, against) >= ratio).sum())


def dark(colour):
    """Whether a colour is dark: it stands out more from white than from black."""
    return bool(_ratios(colour, (255, 255, 255)) > _ratios(colour, (0, 0, 0)))


def _past_strays(ratios):
    ratios = numpy.sort(ratios, axis=None)
    return float(ratios[max(0, len(ratios) - 1 - STRAY_PIXELS)])


def contrast(image, area):
    """The contrast ratio between the text in an area (of a screenshot, or pixels) and its
    background: the background is the area's most common colour, the text the pixel that
    stands out from it most, past the STRAY_PIXELS that stand out further. A glyph's
    antialiased edges are mixes of the two colours, nearer the background than its stems
    and bars, which are drawn in the text's own colour: text in an area gives it many
    pixels of that colour. 1 where the area is plain."""
    return _past_strays(_ratios(area_of(image, area).reshape(-1, 3),
                                background_colour(image, area)))


def change_ratios(image, other, area):
    """Each pixel's contrast ratio in an area between two screenshots: how far it stands
    out from what was there."""
    return _ratios(area_of(image, area), area_of(other, area))


def contrast_between(image, other, area):
    """The contrast ratio between two screenshots of an area where they differ most, past
    the STRAY_PIXELS that differ further: how far what changed in it stands out from what
    was there (a check box's tick from its empty box). 1 where they are the same."""
    return _past_strays(change_ratios(image, other, area))


def colour_at(image, x, y):
    return tuple(int(v) for v in load(image)[y, x])


def same_area(a, b, area):
    return numpy.array_equal(area_of(a, area), area_of(b, area))


def rmse(image, reference):
    """The difference of two pictures of the same size."""
    a, b = load(image).astype(numpy.float64), load(reference).astype(numpy.float64)
    check(a.shape == b.shape, f"pictures of sizes {a.shape[1::-1]} and {b.shape[1::-1]} compared")
    return float(numpy.sqrt(numpy.mean((a - b) ** 2)) / 255)


def changed_pixels(image, before, fuzz=0.10):
    """How many pixels differ between two pictures by more than fuzz (their RMS over channels)."""
    difference = load(image).astype(numpy.float64) - load(before)
    return int((numpy.sqrt(numpy.mean(difference ** 2, axis=2)) / 255 > fuzz).sum())


def changed_colour(image, before, fuzz=0.10):
    """The most common colour of the pixels that differ between two pictures by more than
    fuzz: the background of a window that opened over the other."""
    pixels = load(image)
    difference = pixels.astype(numpy.float64) - load(before)
    changed = pixels[numpy.sqrt(numpy.mean(difference ** 2, axis=2)) / 255 > fuzz]
    check(len(changed), "the pictures are the same")
    found, counts = numpy.unique(changed, axis=0, return_counts=True)
    return tuple(int(v) for v in found[counts.argmax()])


def resized_picture(drawing, width, height, out):
    """A drawing stretched to a size smoothly, as Qt does: bilinear, as ImageMagick's
    triangle filter is (its reduction filters the whole drawing, as Qt's smooth
    scaling does and OpenCV's does not); kept as out, made once."""
    if not Path(out).exists():
        run("convert", str(drawing), "-filter", "Triangle", "-resize", f"{width}x{height}!",
            str(out))
    return load(out)


def difference_from_picture(image, scratch):
    """The difference of a window's top 330x250 from the picture stretched over it."""
    reference = resized_picture(PICTURE, 330, 250, Path(scratch) / "picture-330.png")
    return rmse(area_of(image, TOP), reference)


def reduced(image, factor):
    """An image reduced by a factor, each pixel the mean of those it stands for."""
    pixels = load(image)
    return cv2.resize(pixels, (pixels.shape[1] // factor, pixels.shape[0] // factor),
                      interpolation=cv2.INTER_AREA)


def best_match(image, template, area=None):
    """Where template looks most like a part of image (or of an area of it): (difference,
    x, y), the top left on the whole image."""
    x0, y0 = area[:2] if area else (0, 0)
    pixels = load(image) if area is None else area_of(image, area)
    picture = load(template)
    h, w = picture.shape[:2]
    if pixels.shape[0] < h or pixels.shape[1] < w:
        return 1.0, x0, y0
    differences = cv2.matchTemplate(pixels, picture, cv2.TM_SQDIFF)
    least, _, (x, y), _ = cv2.minMaxLoc(differences)
    return float(numpy.sqrt(max(least, 0) / (w * h * 3)) / 255), x0 + x, y0 + y


def column_marks(image, area, threshold=0.45):
    """Whether each column of the area has a pixel whose grey is at most threshold."""
    return (grey(image, area) <= threshold).any(axis=0)


def row_means(image, area):
    """The mean grey (0..1) of each row of the area, top to bottom."""
    return grey(image, area).mean(axis=1).tolist()


def save(image, out):
    """Writes an image (a file copied as pixels, or pixels) to a PNG file, without metadata."""
    check(cv2.imwrite(str(out), load(image)), f"OpenCV did not write {out}")
