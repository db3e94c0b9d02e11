// SPDX-FileCopyrightText: The Kovrane developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The header picture as 32-bit RGB pixels, row after row, decoded at build
// time: at its own size, and the drawing at twice that size.
#ifndef HEADERPIXELS_H
#define HEADERPIXELS_H

#include <QtGlobal>

extern const int headerPixelsWidth;
extern const int headerPixelsHeight;
extern const quint32 headerPixels[];
extern const int headerPixels2xWidth;
extern const int headerPixels2xHeight;
extern const quint32 headerPixels2x[];

#endif // HEADERPIXELS_H
