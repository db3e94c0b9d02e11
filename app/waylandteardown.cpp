// Kovrane, a launcher for the vexlun2 emulator.
// SPDX-FileCopyrightText: The Kovrane developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "waylandteardown.h"

#include <QApplication>
#include <QWidget>
#include <QWindow>

#include <cstdio>
#include <cstdlib>

#include "desktopsession.h"

// Qt's Wayland client fails at taking the window and its connection down
// (6.4.2 and 6.8.2): closing the connection after the loop can leave its
// frame callbacks' event thread waiting in wl_display_read_events for ever,
// and destroying a closed window while that thread delivers a frame callback
// (6.4.2) frees the lock the thread holds ("QMutex: destroying locked mutex",
// then libwayland may abort). Nothing is lost by ending this way: the launcher
// keeps no state, a file dialog open at the close is destroyed as its loop
// ends first, the emulators are detached and run on, and the compositor drops
// the window with the connection. Guarded by tests/wayland/closestorm.py and
// the desktop tests' storms; figures in bench/RESULTS.md, "How often Qt's
// Wayland teardown fails".
int execWithoutWaylandTeardown(QApplication &app, QWidget *window)
{
    if (!onWayland())
        return app.exec();

    class CloseEndsLoop : public QObject
    {
    protected:
        bool eventFilter(QObject *, QEvent *event) override
        {
            if (event->type() != QEvent::Close)
                return false;
            // Not quit(), which would ask each window to close first.
            QCoreApplication::exit(0);
            return true; // accepted, and the window left as it is
        }
    } closeEndsLoop;
    window->windowHandle()->installEventFilter(&closeEndsLoop);
    const int status = app.exec();
    std::fflush(nullptr);
    std::_Exit(status);
}
