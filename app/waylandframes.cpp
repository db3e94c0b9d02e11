// Kovrane, a launcher for the vexlun2 emulator.
// SPDX-FileCopyrightText: The Kovrane developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "waylandframes.h"

#include <QApplication>
#include <QBackingStore>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include "desktopsession.h"

namespace {

// A paint of nothing takes a buffer the compositor does not show yet (with
// what the others have, the frame Qt redrew included), and the flush of the
// window with its frame's margins tells the compositor of all of it.
void commitWithFrame(QWidget *window)
{
    QWindow *handle = window->windowHandle();
    if (!handle || !handle->isExposed())
        return;
    const QMargins frame = handle->frameMargins();
    if (frame.isNull())
        return; // the compositor draws it
    QBackingStore *store = window->backingStore();
    store->beginPaint(QRegion());
    store->endPaint();
    store->flush(QRect(QPoint(), window->size()).marginsAdded(frame), handle);
}

} // namespace

// Qt 6.8.2's Wayland platform redraws the frame it draws, whose title bar
// looks different in an active window, into the window's buffer as the window
// becomes active or inactive, but tells the compositor only of the content it
// repainted, if any: weston 14 goes on showing the old title bar (a window
// shown on a busy machine can keep its first, inactive look). Guarded by
// desktop-weston; figures in bench/RESULTS.md, "The title bar of Qt's frame
// under weston".
void showFramesAsActivationChanges()
{
    if (!onWayland())
        return;
    QObject::connect(qApp, &QGuiApplication::focusWindowChanged, qApp, [] {
        // Once Qt has handled the change, whether it repainted or not. Qt
        // makes one more buffer for this, as the compositor has not given the
        // one it showed before back yet; waiting for it would show the title
        // bar's change later (bench/RESULTS.md).
        QTimer::singleShot(0, qApp, [] {
            for (QWidget *window : QApplication::topLevelWidgets()) {
                if (window->isVisible())
                    commitWithFrame(window);
            }
        });
    });
}
