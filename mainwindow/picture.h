// Kovrane, a launcher for the vexlun2 emulator.
// SPDX-FileCopyrightText: The Kovrane developers
// SPDX-License-Identifier: GPL-3.0-or-later
#ifndef PICTURE_H
#define PICTURE_H

#include <QImage>
#include <QPixmap>

class QLabel;

// The header picture for the label: images/header.xpm (300x225, stretched over
// 330x250) at 100 % with the standard font; where the label has more device
// pixels (a display scale, or a layout grown with a larger font), the smallest
// of header@2x.png and header@3x.png, among the program's resources, whose
// pixels cover them as the XPM's cover 330x250 (or the largest), so that it
// stays sharp. Only the one chosen is decoded.
//
// The pictures are decoded here in one pass each, for the format that
// images/make_images.py writes:
//   - the XPM: two printable characters a pixel, one " c #rrggbb" colour a line;
//   - the PNGs: 8 bits a pixel with a palette (colour type 3), not interlaced,
//     filter type 0 ("none") on every row.
// Any other picture goes to Qt's readers, so a hand-made one still shows, only
// more slowly.
QPixmap pictureFor(const QLabel *label);

// The decoders of that format: a null image for a picture outside it, which
// pictureFor() then gives to Qt's reader. tst_mainwindow checks with them that
// the pictures built in never take that slower way.
QImage decodeXpm(const char *const *xpm);
QImage decodePng(const QByteArray &png);

#endif // PICTURE_H
