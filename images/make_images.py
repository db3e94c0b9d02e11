#!/usr/bin/env python3
# SPDX-FileCopyrightText: The Kovrane developers
# SPDX-License-Identifier: GPL-3.0-or-later
"""Regenerates the launcher's artwork: header.xpm (the picture across the top
of the window), header@2x.png and header@3x.png (the same drawing at two and
three times its size, for display scales above 100 %), kovrane.ico (the
Windows program icon) and icons/kovrane-N.png (the same icon for the desktop's
menus, N pixels square).

Standard library only, so anyone can rebuild the images without an imaging
toolkit.  Output is deterministic: no randomness, and colours are sorted
before symbols are assigned, so an unchanged script gives unchanged bytes.

    python3 images/make_images.py
"""

import math
import os
import struct
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))

W, H = 300, 225
SS = 4          # sub-samples per axis where a shape edge crosses a pixel
LEVELS = 16     # quantisation steps per channel before dithering


# ---------------------------------------------------------------- helpers

def clamp(v, lo=0.0, hi=1.0):
    return lo if v < lo else hi if v > hi else v


def mix(a, b, t):
    return tuple(x + (y - x) * t for x, y in zip(a, b))


def smooth(e0, e1, v):
    t = clamp((v - e0) / (e1 - e0))
    return t * t * (3 - 2 * t)


def hexrgb(s):
    return tuple(int(s[i:i + 2], 16) / 255 for i in (0, 2, 4))


def scale(c, k):
    return tuple(clamp(x * k) for x in c)


def rrect(cx, cy, hw, hh, r):
    """Signed distance to a rounded rectangle (negative inside)."""
    def sdf(x, y):
        qx = abs(x - cx) - hw + r
        qy = abs(y - cy) - hh + r
        outside = math.hypot(max(qx, 0), max(qy, 0))
        return outside + min(max(qx, qy), 0) - r
    return sdf


def trapezoid(cx, y0, y1, hw0, hw1, r):
    """Rounded rectangle squeezed to hw0 at y0 and hw1 at y1: a horizontal
    surface seen from slightly above, narrowing with distance."""
    box = rrect(cx, (y0 + y1) / 2, hw1, (y1 - y0) / 2, r)

    def sdf(x, y):
        t = (y - y0) / (y1 - y0)
        hw = hw0 + (hw1 - hw0) * t
        return box(cx + (x - cx) * hw1 / max(hw, 1), y)
    return sdf


def clipped_below(sdf, ycut):
    return lambda x, y: max(sdf(x, y), y - ycut)


class Canvas:
    """W x H units of drawing on k x k pixels each: the picture at k times its
    size, from the same shapes and shading."""

    def __init__(self, k=1):
        self.k = k
        self.w, self.h = W * k, H * k
        self.px = [[(0.0, 0.0, 0.0)] * self.w for _ in range(self.h)]

    def fill(self, shade):
        k = self.k
        for y in range(self.h):
            self.px[y] = [shade((x + 0.5) / k, (y + 0.5) / k) for x in range(self.w)]

    def paint(self, sdf, bbox, shade, opacity=1.0, fine=False):
        """Composite a shape; shade(x, y, d) gets the centre distance so it
        can add bevels.  Only pixels near the edge are supersampled, which
        keeps the pure-Python render to a couple of seconds; `fine` also
        supersamples the shading, for shapes with detail drawn inside."""
        k = self.k
        x0, y0, x1, y1 = (int(math.floor(v)) for v in bbox)
        step = 1.0 / SS
        edge = 1.0 / k                                  # a pixel, in units of drawing
        for py in range(max(y0 * k, 0), min((y1 + 1) * k, self.h)):
            row = self.px[py]
            for px in range(max(x0 * k, 0), min((x1 + 1) * k, self.w)):
                cx, cy = (px + 0.5) / k, (py + 0.5) / k
                d = sdf(cx, cy)
                if d > edge:
                    continue
                if d < -edge:
                    cover = 1.0
                else:
                    hits = sum(1 for i in range(SS) for j in range(SS)
                               if sdf((px + (i + 0.5) * step) / k,
                                      (py + (j + 0.5) * step) / k) < 0)
                    if not hits:
                        continue
                    cover = hits / (SS * SS)
                if fine:
                    subs = [shade((px + (i + 0.5) * step) / k, (py + (j + 0.5) * step) / k, d)
                            for i in range(SS) for j in range(SS)]
                    colour = tuple(sum(ch) / len(subs) for ch in zip(*subs))
                else:
                    colour = shade(cx, cy, d)
                row[px] = mix(row[px], colour, cover * opacity)

    def glow(self, cx, cy, rx, ry, colour, strength):
        """Soft gaussian blob, used for the drop shadow and the LED halo."""
        k = self.k
        for py in range(max(int((cy - 3 * ry) * k), 0), min(int((cy + 3 * ry) * k) + 1, self.h)):
            row = self.px[py]
            for px in range(max(int((cx - 3 * rx) * k), 0),
                            min(int((cx + 3 * rx) * k) + 1, self.w)):
                u = ((px + 0.5) / k - cx) / rx
                v = ((py + 0.5) / k - cy) / ry
                a = strength * math.exp(-(u * u + v * v))
                if a > 0.002:
                    row[px] = mix(row[px], colour, a)


# ---------------------------------------------------------------- header picture

BODY = hexrgb("c9ccd2")
BODY_TOP = hexrgb("e4e6ea")
SLOT = hexrgb("16171b")
CART = hexrgb("3b3f49")
ACCENT = hexrgb("d8342c")
PORT = hexrgb("1d1f24")

CX = 150.0
TOP_Y0, TOP_Y1 = 84.0, 124.0       # top surface, back edge to front edge
FRONT_Y1 = 196.0                   # bottom of the front face
SLOT_Y0, SLOT_Y1 = 95.0, 113.0
CART_X0, CART_X1, CART_TOP = 98.0, 202.0, 20.0
CART_BASE = 105.0                  # where the cartridge vanishes into the slot


def background(x, y):
    # Dusky blue gradient with a lighter pool behind the console so the
    # grey body stands out without a hard frame.
    top, bottom = hexrgb("1c2740"), hexrgb("3e5670")
    c = mix(top, bottom, y / H)
    r = math.hypot((x - CX) / 170, (y - 120) / 120)
    c = mix(c, hexrgb("6c87a0"), 0.55 * math.exp(-r * r * 2.2))
    vignette = 1 - 0.35 * smooth(0.7, 1.6, math.hypot((x - CX) / 150, (y - 112) / 112))
    return scale(c, vignette)


def front_face(x, y, d):
    t = clamp((y - TOP_Y1) / (FRONT_Y1 - TOP_Y1))
    c = mix(scale(BODY, 0.98), scale(BODY, 0.62), t ** 0.9)
    c = scale(c, 1.0 + 0.08 * (CX - x) / 122)          # light from the left
    rim = smooth(-3.5, 0.0, d) * smooth(FRONT_Y1 - 12, FRONT_Y1, y)
    return mix(c, scale(BODY, 0.4), 0.6 * rim)           # darker rounded bottom edge


def top_face(x, y, d):
    t = (y - TOP_Y0) / (TOP_Y1 - TOP_Y0)
    c = mix(scale(BODY_TOP, 0.86), BODY_TOP, t)
    c = scale(c, 1.0 + 0.06 * (CX - x) / 110)
    # Bright band along the rounded front edge, where it turns toward us.
    c = mix(c, (1, 1, 1), 0.55 * math.exp(-((y - (TOP_Y1 - 3.0)) / 2.2) ** 2))
    return mix(c, scale(BODY_TOP, 0.7), 0.5 * smooth(-2.0, 0.0, d))


def slot_shade(x, y, d):
    # Looking down into the opening: the far inner wall faces us and catches
    # some light, the bottom of the slot is in deep shadow.
    t = (y - SLOT_Y0) / (SLOT_Y1 - SLOT_Y0)
    c = mix(hexrgb("4a4d55"), SLOT, smooth(0.1, 0.55, t))
    return mix(c, scale(SLOT, 0.5), 0.8 * smooth(-1.5, 0.0, d) * t)


def cartridge(x, y, d):
    # Plastic case: rounded across its width, lit from the upper left.
    u = (x - CART_X0) / (CART_X1 - CART_X0)
    k = 0.8 + 0.55 * math.exp(-((u - 0.32) / 0.35) ** 2)
    c = scale(CART, k * (1.0 - 0.25 * (y - CART_TOP) / (CART_BASE - CART_TOP)))
    if y < CART_TOP + 6:                                  # top edge seen from above
        c = scale(CART, 1.55 - 0.04 * (y - CART_TOP))
    c = mix(c, scale(CART, 0.5), 0.6 * smooth(-2.0, 0.0, d))
    # Grip ridges: dark groove with a lit lip beneath each one.
    if CART_TOP + 10 < y < CART_TOP + 24 and abs(x - CX) < 40:
        phase = (y - CART_TOP - 10) % 3.5
        if phase < 1.2:
            c = scale(c, 0.55)
        elif phase < 2.2:
            c = scale(c, 1.3)
    # Inside the slot the cartridge falls into shadow.
    return scale(c, 1 - 0.6 * smooth(CART_BASE - 10, CART_BASE, y))


LABEL = (110.0, 47.0, 190.0, 97.0)


def label(x, y, d):
    x0, y0, x1, y1 = LABEL
    if y < y0 + 8:                                        # title strip
        c = hexrgb("f1ede2")
        if y0 + 3 < y < y0 + 5.5 and (int(x - x0) % 9) < 6 and x < x1 - 18:
            c = hexrgb("2c2f3a")                         # suggestion of a title
        return mix(c, hexrgb("b8b3a5"), 0.6 * smooth(-1.5, 0, d))
    horizon = y0 + 33
    t = clamp((y - (y0 + 8)) / (horizon - (y0 + 8)))
    sky = mix(hexrgb("3a1f6e"), hexrgb("d9487a"), t)
    sky = mix(sky, hexrgb("ffb14a"), smooth(0.65, 1.0, t))
    c = sky
    sx, sy, sr = (x0 + x1) / 2, horizon - 11, 11.0
    if math.hypot(x - sx, y - sy) < sr and not (y > sy and (y - sy) % 3.2 < 1.1):
        c = mix(hexrgb("ffe36b"), hexrgb("ff6a3a"), clamp((y - (sy - sr)) / (2 * sr)))
    ridge = horizon - 2.5 - 5 * abs(math.sin((x - x0) / 9.0)) - 2 * math.sin((x - x0) / 4.1)
    if y > ridge:
        c = mix(hexrgb("2a1848"), hexrgb("46246b"), clamp((y - ridge) / 10))
    if y > horizon:                                       # receding grid floor
        g = (y - horizon) / (y1 - horizon)
        c = mix(hexrgb("1d1035"), hexrgb("341a55"), g)
        lines = abs(((x - sx) / (0.3 + g)) % 12 - 6) < 0.9 or \
            any(abs(y - horizon - k) < 0.6 for k in (1.5, 3.8, 7.0, 11.2))
        if lines:
            c = mix(c, hexrgb("ff4fb0"), 0.8)
    return mix(c, hexrgb("181a20"), 0.5 * smooth(-1.2, 0, d))


def flat(colour, edge=None, width=1.5):
    def shade(x, y, d):
        if edge is None:
            return colour
        return mix(colour, edge, smooth(-width, 0.0, d))
    return shade


def vgrad(top, bottom, y0, y1):
    return lambda x, y, d: mix(top, bottom, clamp((y - y0) / (y1 - y0)))


def render_header(k=1):
    cv = Canvas(k)
    cv.fill(background)

    # Soft shadow on the surface the console stands on.
    cv.glow(CX + 6, FRONT_Y1 + 2, 125, 9, (0.02, 0.03, 0.06), 0.75)
    cv.glow(CX + 6, FRONT_Y1 - 10, 140, 20, (0.02, 0.03, 0.06), 0.35)

    # Feet, then the body: front face first, the top surface overlaps it.
    for fx in (58.0, 242.0):
        cv.paint(rrect(fx, FRONT_Y1, 16, 4, 2), (fx - 17, FRONT_Y1 - 5, fx + 17, FRONT_Y1 + 5),
                 flat(hexrgb("2a2c31")))
    front = rrect(CX, (TOP_Y1 - 6 + FRONT_Y1) / 2, 122, (FRONT_Y1 - TOP_Y1 + 6) / 2, 14)
    cv.paint(front, (26, TOP_Y1 - 8, 274, FRONT_Y1 + 2), front_face)
    top = trapezoid(CX, TOP_Y0, TOP_Y1, 104, 122, 10)
    cv.paint(top, (26, TOP_Y0 - 1, 274, TOP_Y1 + 1), top_face)

    # Vents on the right of the top surface.
    for i in range(5):
        vy = 98 + i * 4.5
        hw = 15 + (vy - TOP_Y0) * 0.18
        cv.paint(rrect(232 + (vy - TOP_Y0) * 0.1, vy, hw, 1.0, 1.0),
                 (200, vy - 2, 262, vy + 2), flat(scale(BODY_TOP, 0.55)))

    # Slot, then the cartridge standing in it.
    slot = trapezoid(CX, SLOT_Y0, SLOT_Y1, 58, 62, 4)
    lip = trapezoid(CX, SLOT_Y0 - 1, SLOT_Y1 + 1.6, 59, 63.5, 5)
    cv.paint(lip, (84, SLOT_Y0 - 2, 216, SLOT_Y1 + 3),
             vgrad(scale(BODY_TOP, 0.7), (1, 1, 1), SLOT_Y0, SLOT_Y1 + 1))
    cv.paint(slot, (85, SLOT_Y0 - 1, 215, SLOT_Y1 + 1), slot_shade)
    cv.glow(CX, CART_BASE + 3, 52, 3, (0, 0, 0), 0.6)
    cart = clipped_below(rrect(CX, (CART_TOP + CART_BASE) / 2 + 4, (CART_X1 - CART_X0) / 2,
                               (CART_BASE - CART_TOP) / 2 + 4, 7), CART_BASE)
    cv.paint(cart, (CART_X0 - 1, CART_TOP - 1, CART_X1 + 1, CART_BASE + 1), cartridge)
    x0, y0, x1, y1 = LABEL
    cv.paint(rrect((x0 + x1) / 2, (y0 + y1) / 2, (x1 - x0) / 2 + 2, (y1 - y0) / 2 + 2, 4),
             (x0 - 3, y0 - 3, x1 + 3, y1 + 3), flat(scale(CART, 0.65)))
    cv.paint(rrect((x0 + x1) / 2, (y0 + y1) / 2, (x1 - x0) / 2, (y1 - y0) / 2, 3),
             LABEL, label, fine=True)

    # Front panel: accent stripe, power switch, LED, controller ports.
    cv.paint(rrect(CX, 136, 110, 1.3, 1.3), (38, 133, 262, 139),
             vgrad(scale(ACCENT, 1.15), scale(ACCENT, 0.8), 134.5, 137.5))
    cv.paint(rrect(62, 158, 20, 6, 6), (40, 150, 84, 166),
             vgrad(hexrgb("101115"), hexrgb("3a3c44"), 152, 164))
    cv.paint(rrect(53, 158, 8, 5, 4), (44, 152, 62, 164),
             vgrad(hexrgb("f0f1f4"), hexrgb("8c9099"), 153, 163))
    cv.paint(rrect(94, 158, 4.5, 4.5, 4.5), (88, 152, 100, 164),
             vgrad(hexrgb("5c1512"), hexrgb("a82a22"), 154, 162))
    cv.paint(rrect(94, 158, 3.0, 3.0, 3.0), (90, 154, 98, 162),
             lambda x, y, d: mix(hexrgb("ff4a3a"), hexrgb("fff0d8"),
                                 math.exp(-((x - 93) ** 2 + (y - 157) ** 2) / 2.5)))
    cv.glow(94, 158, 9, 9, hexrgb("ff5040"), 0.3)

    for px in (206.0, 244.0):
        cv.paint(rrect(px, 158, 15, 11, 5), (px - 16, 146, px + 16, 170),
                 vgrad(scale(BODY, 0.5), scale(BODY, 0.95), 147, 170))
        cv.paint(rrect(px, 158, 12.5, 8.5, 4), (px - 14, 148, px + 14, 168),
                 flat(PORT, hexrgb("0b0c0e")))
        for row, n in ((154.5, 5), (161.5, 4)):
            for i in range(n):
                hx = px + (i - (n - 1) / 2) * 4.6
                cv.paint(rrect(hx, row, 1.2, 1.2, 1.2), (hx - 2, row - 2, hx + 2, row + 2),
                         flat(hexrgb("b9a46a")))

    # Maker's badge: a small embossed diamond in the middle of the panel.
    cv.paint(lambda x, y: abs(x - CX) / 1.6 + abs(y - 160) - 7, (135, 151, 165, 169),
             vgrad(scale(BODY, 1.15), scale(BODY, 0.6), 153, 167))
    cv.paint(lambda x, y: abs(x - CX) / 1.6 + abs(y - 160) - 4.5, (138, 154, 162, 166),
             flat(ACCENT))
    return cv


BAYER4 = [[0, 8, 2, 10], [12, 4, 14, 6], [3, 11, 1, 9], [15, 7, 13, 5]]


def quantise(cv):
    """Uniform per-channel quantisation with a 4x4 ordered dither: it keeps
    the gradients smooth, is stable from run to run and bounds the palette."""
    out = []
    for y, row in enumerate(cv.px):
        line = []
        for x, c in enumerate(row):
            th = (BAYER4[y % 4][x % 4] + 0.5) / 16
            line.append(tuple(round(min(int(clamp(v) * (LEVELS - 1) + th), LEVELS - 1)
                                    * 255 / (LEVELS - 1)) for v in c))
        out.append(line)
    return out


SYMBOLS = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789"


# The XPM and the PNGs below are written in the form the launcher decodes in
# one pass (mainwindow/picture.h states it); any other goes to Qt's slower readers.
def write_xpm(pixels, path):
    colours = sorted({c for row in pixels for c in row})
    n = len(colours)
    assert len(pixels) == 225 and all(len(r) == 300 for r in pixels), "header must be 300x225"
    assert 100 <= n <= 500, f"header uses {n} colours, outside 100..500"
    sym = {c: SYMBOLS[i // len(SYMBOLS)] + SYMBOLS[i % len(SYMBOLS)]
           for i, c in enumerate(colours)}
    lines = ["/* XPM */", "static const char *const headerXpm[] = {",
             f'"{W} {H} {n} 2",']
    lines += [f'"{sym[c]} c #{c[0]:02X}{c[1]:02X}{c[2]:02X}",' for c in colours]
    rows = ['"' + "".join(sym[c] for c in row) + '"' for row in pixels]
    lines += [r + "," for r in rows[:-1]] + [rows[-1], "};", ""]
    with open(path, "w", newline="\n") as f:
        f.write("\n".join(lines))
    return n


# ---------------------------------------------------------------- icon

VGA = ["000000", "800000", "008000", "808000", "000080", "800080", "008080", "c0c0c0",
       "808080", "ff0000", "00ff00", "ffff00", "0000ff", "ff00ff", "00ffff", "ffffff"]

# One character per pixel: '.' transparent, otherwise a hex index into VGA.
# 0 black, 4 navy, 5 purple, 7 silver, 8 grey, 9 red, b yellow, d fuchsia, f white.
ICON32 = """
................................
................................
.........00000000000000.........
.........08888888888880.........
.........08000000000080.........
.........08888888888880.........
.........08000000000080.........
.........08888888888880.........
.........08ffffffffff80.........
.........08f44444444f80.........
.........08f44bb4444f80.........
.........08f4bbbb444f80.........
.........08f55555555f80.........
.........08fddddddddf80.........
.........08ffffffffff80.........
.........08888888888880.........
..0000000000000000000000000000..
.0ffffff0000000000000000ffffff0.
.0ffffffffffffffffffffffffffff0.
.0ffffffffffffffffffffffffffff0.
.077777777777777777777777777770.
.077999999999999999999999999770.
.077777777777777777777777777770.
.070ff0007799777770000070000070.
.070ff0007799777770b0b070b0b070.
.077777777777777770000070000070.
.088888888888888888888888888880.
..0000000000000000000000000000..
...0000..................0000...
................................
................................
................................
"""

ICON16 = """
................
....00000000....
....08888880....
....084b4480....
....08dddd80....
....08888880....
.00000000000000.
0ff0000000000ff0
0ffffffffffffff0
0799999999999970
0777777777777770
07f0797700700770
07f0777700700770
0888888888888880
.00000000000000.
..00........00..
"""


def icon_image(art):
    rows = [r for r in art.strip().splitlines()]
    size = len(rows)
    assert all(len(r) == size for r in rows), "icon art must be square"
    xor, mask = b"", b""
    for r in reversed(rows):                        # DIB rows run bottom-up
        idx = [0 if ch == "." else int(ch, 16) for ch in r]
        line = bytes((idx[i] << 4) | idx[i + 1] for i in range(0, size, 2))
        xor += line + b"\0" * (-len(line) % 4)
        bits = "".join("1" if ch == "." else "0" for ch in r)
        line = bytes(int(bits[i:i + 8].ljust(8, "0"), 2) for i in range(0, size, 8))
        mask += line + b"\0" * (-len(line) % 4)
    header = struct.pack("<IiiHHIIiiII", 40, size, size * 2, 1, 4, 0,
                         len(xor) + len(mask), 0, 0, 16, 0)
    palette = b"".join(bytes((int(c[4:6], 16), int(c[2:4], 16), int(c[0:2], 16), 0))
                       for c in VGA)
    return size, header + palette + xor + mask


def colour_icon_image(size, rows):
    """A 32-bit image for the .ico from RGBA rows: blue, green, red and alpha
    bottom-up, then the transparency mask for programs that read no alpha."""
    xor, mask = b"", b""
    for r in reversed(rows):
        xor += b"".join(r[i + 2:i + 3] + r[i + 1:i + 2] + r[i:i + 1] + r[i + 3:i + 4]
                        for i in range(0, len(r), 4))
        bits = "".join("1" if r[i + 3] == 0 else "0" for i in range(0, len(r), 4))
        line = bytes(int(bits[i:i + 8].ljust(8, "0"), 2) for i in range(0, size, 8))
        mask += line + b"\0" * (-len(line) % 4)
    header = struct.pack("<IiiHHIIiiII", 40, size, size * 2, 1, 32, 0,
                         len(xor) + len(mask), 0, 0, 0, 0)
    return header + xor + mask


# The menu sizes of the desktop's icon theme: (size, art, scale). Each is the
# 16 or 32 pixel art at a whole multiple, so the pixels stay square; 22 and 24
# hold the 16 pixel art in the middle, as icon themes do at those sizes.
PNG_SIZES = [(16, ICON16, 1), (22, ICON16, 1), (24, ICON16, 1), (32, ICON32, 1),
             (48, ICON16, 3), (64, ICON32, 2), (128, ICON32, 4), (256, ICON32, 8)]
# The Windows icon holds these in 32-bit colour, after its 16-colour 32 and 16
# pixel art, the same pixels as the menus' icons: Windows picks them at display
# scales above 100 % and for large icons. At 256 it reads PNG, as a bitmap of
# that size would take a quarter of a megabyte.
ICO_COLOUR_SIZES = (24, 48, 64, 256)


def write_ico(path):
    images = [(size, 16, 4, icon_image(art)[1]) for art, size in ((ICON32, 32), (ICON16, 16))]
    for size, art, factor in PNG_SIZES:
        if size in ICO_COLOUR_SIZES:
            rows = icon_rgba(size, art, factor)
            blob = png(size, size, rows) if size == 256 else colour_icon_image(size, rows)
            images.append((size, 0, 32, blob))
    data = struct.pack("<HHH", 0, 1, len(images))
    offset = 6 + 16 * len(images)
    for size, colours, depth, blob in images:
        data += struct.pack("<BBBBHHII", size % 256, size % 256, colours, 0, 1, depth,
                            len(blob), offset)
        offset += len(blob)
    data += b"".join(blob for *_, blob in images)
    with open(path, "wb") as f:
        f.write(data)
    return len(data), [size for size, *_ in images]


def png_chunk(kind, data):
    return (struct.pack(">I", len(data)) + kind + data
            + struct.pack(">I", zlib.crc32(kind + data)))


def png(width, height, rows):
    """PNG of rows of 8-bit RGBA bytes, unfiltered: the icons' flat colours need no filter."""
    return (b"\x89PNG\r\n\x1a\n"
            + png_chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0))
            + png_chunk(b"IDAT", zlib.compress(b"".join(b"\0" + r for r in rows), 9))
            + png_chunk(b"IEND", b""))


def icon_rgba(size, art, factor):
    """The pixel art at a whole factor, centred on a clear square: rows of RGBA bytes."""
    rows = art.strip().splitlines()
    margin = (size - len(rows) * factor) // 2
    transparent = bytes(4)
    colour = {ch: bytes(int(VGA[int(ch, 16)][i:i + 2], 16) for i in (0, 2, 4)) + b"\xff"
              for ch in "0123456789abcdef"}
    colour["."] = transparent
    blank = transparent * size
    lines = [blank] * margin
    for r in rows:
        line = transparent * margin + b"".join(colour[ch] * factor for ch in r) \
            + transparent * margin
        lines += [line] * factor
    return lines + [blank] * margin


def write_png(path, size, art, factor):
    with open(path, "wb") as f:
        f.write(png(size, size, icon_rgba(size, art, factor)))


# The picture for displays at 200 % and 300 %, and at lower scales with a
# larger font: drawn at that many times its size, quantised and dithered as
# the XPM is, in an unfiltered PNG of 256 colours (the form mainwindow/picture.h
# states).
PICTURE_SCALES = (2, 3)


def palette_of(pixels):
    """The 256 commonest colours, and each colour's index: the few others (330
    colours at 2x, 350 at 3x, the rest in 0.04 % of the pixels) go to the nearest."""
    counts = {}
    for row in pixels:
        for c in row:
            counts[c] = counts.get(c, 0) + 1
    palette = sorted(sorted(counts, key=lambda c: (-counts[c], c))[:256])
    index = {c: i for i, c in enumerate(palette)}
    for c in counts:
        if c not in index:
            index[c] = min(range(len(palette)),
                           key=lambda i: sum((a - b) ** 2 for a, b in zip(c, palette[i])))
    return palette, index


def write_picture(k, path):
    pixels = quantise(render_header(k))
    palette, index = palette_of(pixels)
    rows = [b"\0" + bytes(index[c] for c in row) for row in pixels]
    data = (b"\x89PNG\r\n\x1a\n"
            + png_chunk(b"IHDR", struct.pack(">IIBBBBB", W * k, H * k, 8, 3, 0, 0, 0))
            + png_chunk(b"PLTE", b"".join(bytes(c) for c in palette))
            + png_chunk(b"IDAT", zlib.compress(b"".join(rows), 9))
            + png_chunk(b"IEND", b""))
    with open(path, "wb") as f:
        f.write(data)
    return len(data)


def main():
    n = write_xpm(quantise(render_header()), os.path.join(HERE, "header.xpm"))
    print(f"header.xpm: {W}x{H}, {n} colours")
    for k in PICTURE_SCALES:
        size = write_picture(k, os.path.join(HERE, f"header@{k}x.png"))
        print(f"header@{k}x.png: {W * k}x{H * k}, {size} bytes")
    size, sizes = write_ico(os.path.join(HERE, "kovrane.ico"))
    print(f"kovrane.ico: {size} bytes, {', '.join(str(px) for px in sizes)} pixels")
    os.makedirs(os.path.join(HERE, "icons"), exist_ok=True)
    for px, art, factor in PNG_SIZES:
        write_png(os.path.join(HERE, "icons", f"kovrane-{px}.png"), px, art, factor)
    print(f"icons/kovrane-N.png for N = {', '.join(str(px) for px, _, _ in PNG_SIZES)}")


if __name__ == "__main__":
    main()
