// Kovrane, a launcher for the vexlun2 emulator.
// SPDX-FileCopyrightText: The Kovrane developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "startwindow.h"

#include <QApplication>

#include "compositorframes.h"
#include "kovrane_v2_0.h"
#include "maximizedsize.h"
#include "xfcewindowflags.h"

Kovrane_v2_0 *startWindow(QApplication &app)
{
    auto *window = new Kovrane_v2_0(nullptr, nullptr, windowFlagsForDesktop());
    // The caption the user sees, in every language: it replaces the
    // translated "Kovrane v2.0" that the window set for itself, and is kept
    // that way on purpose (kovrane_v2_0.h). tst_mainwindow's caption test
    // reads it from the shown window.
    window->setWindowTitle(QStringLiteral("Kovrane GUI v2.0"));
    showLeavingFramesToCompositor(window);
    takeConfiguredSizeWhileMaximized(window);
    // The window is never the application's main widget: the program ends
    // when its last window closes, a box or dialog included.
    QObject::connect(&app, &QApplication::lastWindowClosed, &app, &QApplication::quit);
    return window;
}
