// Kovrane, a launcher for the vexlun2 emulator.
// SPDX-FileCopyrightText: The Kovrane developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "screenfit.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QFontInfo>
#include <QResizeEvent>
#include <QScreen>
#include <QWidget>
#include <QWindow>

#include <algorithm>
#include <cmath>

// The layout is made for a 12 px font, and from there up each text's width
// grows with the pixel size or less, so a layout scaled by s >= 1 holds every
// text in a font of 12 s px. Below 12 px the hinted letters are wider for
// their size: the smallest scale that holds DejaVu Sans's texts, the widest of
// the desktop fonts, is 0.770 at 9 px and 0.920 at 11 px, 11.7 and 12.0 px a
// unit (Cantarell, Noto Sans and Liberation Sans 12.2 and more; Qt's Fusion
// style, bench/RESULTS.md), so there a scale s holds a font of 11.5 s px.
static int fontHeldBy(qreal scale)
{
    const int pixels = int(std::floor(12 * scale + 1e-9));
    return pixels >= 12 ? pixels : int(std::floor(11.5 * scale + 1e-9));
}

// A window that does not fit its screen (a 7-inch 800x480 panel, a netbook's
// 1024x600, 1080p at 175 %) is laid out at the largest scale that does, so
// that every control can be reached rather than cut off by the screen's edge.
// 9 px is the smallest font it shrinks to: there the check box's 20 px row is
// 16 px, which still holds the 13 px box the styles draw, the buttons' 27 px
// are 21, which hold a line of text inside their frame, and the lower-case
// letters are 5 px high, the least at which hinted letters such as "e", "c"
// and "o" keep shapes of their own and the marked letter's underline a pixel
// row below them. Below that the window keeps the 9 px layout and the screen
// cuts it off.
LayoutScale scaleToFit(int fontPixels, QSize made, QMargins frame, QSize available)
{
    const qreal grown = std::max(1.0, fontPixels / 12.0);
    const qreal fits
        = std::min(qreal(available.width() - frame.left() - frame.right()) / made.width(),
            qreal(available.height() - frame.top() - frame.bottom()) / made.height());
    if (fits >= grown)
        return {grown, fontPixels};
    const qreal scale = std::max(fits, smallestScale);
    return {scale, std::min(fontPixels, std::max(smallestReadableFont, fontHeldBy(scale)))};
}

static QMargins frameOf(const QWidget *window)
{
    const QRect inner = window->geometry(), outer = window->frameGeometry();
    return {inner.left() - outer.left(), inner.top() - outer.top(), outer.right() - inner.right(),
        outer.bottom() - inner.bottom()};
}

int desktopFontPixels(const QWidget *window)
{
    // The desktop's font as the window would have it without one of its own.
    return QFontInfo(QFont(QApplication::font(window), window)).pixelSize();
}

LayoutScale scaleToFit(const QWidget *window, QSize made, QSize room)
{
    const QMargins frame = frameOf(window);
    QSize available = window->screen()->availableGeometry().size();
    if (room.isValid())
        available = available.boundedTo(room.grownBy(frame));
    return scaleToFit(desktopFontPixels(window), made, frame, available);
}

void keepOnScreen(QWidget *window)
{
    const QRect available = window->screen()->availableGeometry();
    const QRect framed = window->frameGeometry();
    if (!window->isVisible() || available.contains(framed) || framed.width() > available.width()
        || framed.height() > available.height())
        return;
    window->move(
        std::clamp(framed.left(), available.left(), available.right() + 1 - framed.width()),
        std::clamp(framed.top(), available.top(), available.bottom() + 1 - framed.height()));
}

namespace {

// The window's events that can bring a new frame, a new screen or less room:
// an X11 window manager's frame is known once it has placed the window, which
// Qt tells as a move; the frame Qt draws on Wayland once the window is first
// exposed. And the signals of the screen it is on.
//
// On Wayland Qt knows neither the panels (its available area is the whole
// screen) nor the frame a compositor draws, so the window can be laid out too
// large for the room left: labwc, which keeps a margin or a panel clear, then
// gives the new window the size that fits there as it maps it. A smaller
// size given within 2 s of the window's showing is that room, and the window
// is laid out for it; a later one is the user's, and cuts the window off.
// (Whether the window is active yet tells neither: labwc gives it the
// keyboard before or after that size, as it happens.)
class ScreenFollower : public QObject
{
public:
    ScreenFollower(QWidget *window, std::function<void(QSize)> layOut)
        : QObject(window)
        , layOut(std::move(layOut))
    {
        window->installEventFilter(this);
        watch(window->screen());
    }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        auto *window = static_cast<QWidget *>(parent());
        switch (event->type()) {
        case QEvent::ScreenChangeInternal:
            watch(window->screen());
            room = QSize();
            layOut(room);
            break;
        case QEvent::Show:
            if (watched == window && window->windowHandle())
                window->windowHandle()->installEventFilter(this); // again: replaces the first
            if (!shown.isValid())
                shown.start();
            layOut(room);
            break;
        case QEvent::Expose:
        case QEvent::Move:
            layOut(room);
            break;
        case QEvent::Resize:
            if (watched == window && event->spontaneous() && shown.isValid()
                && shown.elapsed() < mappingMs) {
                const QSize given = static_cast<QResizeEvent *>(event)->size();
                const QSize laidOut = window->maximumSize(); // the layout's own size
                if (given.width() < laidOut.width() || given.height() < laidOut.height()) {
                    room = given;
                    layOut(room);
                }
            }
            break;
        default:
            break;
        }
        return false;
    }

private:
    void watch(QScreen *screen)
    {
        disconnect(screenWatched);
        screenWatched = connect(screen, &QScreen::availableGeometryChanged, this, [this] {
            room = QSize();
            layOut(room);
        });
    }

    std::function<void(QSize)> layOut;
    QMetaObject::Connection screenWatched;
    QSize room; // the window system's, where it gave less than the layout
    QElapsedTimer shown; // since the window first showed
    static constexpr qint64 mappingMs = 2000;
};

} // namespace

void followScreen(QWidget *window, std::function<void(QSize room)> layOut)
{
    new ScreenFollower(window, std::move(layOut));
}
