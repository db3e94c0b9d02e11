// SPDX-FileCopyrightText: The Kovrane developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Deleting a window a test has shown.
#ifndef SHOWNWINDOW_H
#define SHOWNWINDOW_H

#include <QGuiApplication>
#include <QTest>
#include <QWidget>

// Deletes a window that was shown. Qt 6.4's Wayland client can destroy a
// window's pending frame callback while its event thread delivers it, and
// libwayland then aborts ("proxy->refcount > 0"; once in a CI run of the drop
// tests on a busy machine). The launcher never deletes its window there; a
// test that does lets the window's last frame be answered first, which a
// headless compositor does within a frame.
inline void deleteShownWindow(QWidget *window)
{
    if (QGuiApplication::platformName() == QLatin1String("wayland"))
        QTest::qWait(100);
    delete window;
}

#endif // SHOWNWINDOW_H
