// Kovrane, a launcher for the vexlun2 emulator.
// SPDX-FileCopyrightText: The Kovrane developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "maximizedsize.h"

#include <QLibraryInfo>
#include <QVersionNumber>
#include <QWidget>
#include <QWindow>

#include "desktopsession.h"

// Qt's own frame (weston) offers maximize whatever the window says, and Qt
// 6.4.2 holds the window to its maximum size, so the frame it commits does not
// match the maximized size configured: weston ends the connection for that, a
// protocol error, and the launcher exits with status 1. Qt 6.8.2 takes the
// configured size and is left alone. The limit is lifted as the button asks
// for the state, before the compositor can answer, and comes back as the
// window leaves it. A compositor's own frame (no margins of Qt's) and X11 are
// left as they are. Guarded by desktop-weston (weston 10).
void takeConfiguredSizeWhileMaximized(QWidget *widget)
{
    if (!onWayland() || QLibraryInfo::version() >= QVersionNumber(6, 8))
        return;
    QWindow *window = widget->windowHandle();
    const QSize limit = window->maximumSize();
    QObject::connect(window, &QWindow::windowStateChanged, window, [window, limit] {
        if (window->frameMargins().isNull())
            return;
        window->setMaximumSize(window->windowStates() & Qt::WindowMaximized
                ? QSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX)
                : limit);
    });
}
