// Kovrane, a launcher for the vexlun2 emulator.
// SPDX-FileCopyrightText: The Kovrane developers
// SPDX-License-Identifier: GPL-3.0-or-later
#ifndef SCREENFIT_H
#define SCREENFIT_H

#include <QMargins>
#include <QSize>

#include <functional>

class QWidget;

// The font the window's texts are never made smaller than, in pixels, and
// the scale of the layout that holds its texts (screenfit.cpp).
constexpr int smallestReadableFont = 9;
constexpr qreal smallestScale = smallestReadableFont / 11.5;

// The scale the window is laid out at: every length of the layout made for
// Qt's default 12 px font times `scale`, its texts in a font of `fontPixels`.
struct LayoutScale
{
    qreal scale;
    int fontPixels;
    bool operator==(const LayoutScale &other) const
    {
        return qFuzzyCompare(scale, other.scale) && fontPixels == other.fontPixels;
    }
};

// The layout for a desktop font of `fontPixels`: grown with the font, as made,
// where the window (`made` at 12 px, `frame` around it) fits `available`;
// otherwise at the largest scale that fits, with a font that scale holds,
// never below smallestReadableFont.
LayoutScale scaleToFit(int fontPixels, QSize made, QMargins frame, QSize available);

// The pixel size of the desktop's font for the window, without a font of its
// own, on the window's screen.
int desktopFontPixels(const QWidget *window);

// The same for the window as it is now: the desktop's font for it, the frame
// the window system has put round it (none before it is shown) and the
// available area of its screen, or the `room` the window system has given
// the window where that is less (followScreen()).
LayoutScale scaleToFit(const QWidget *window, QSize made, QSize room = QSize());

// Moves the window, framed, inside its screen's available area where it
// stands out of it and fits there.
void keepOnScreen(QWidget *window);

// Calls `layOut` whenever what scaleToFit() reads may have changed: the
// window shown or framed, moved to another screen, that screen's available
// area changed, the window given less room than its size as it is mapped. It
// passes that room, or an invalid size where none was given.
void followScreen(QWidget *window, std::function<void(QSize room)> layOut);

#endif // SCREENFIT_H
