// Kovrane, a launcher for the vexlun2 emulator.
// SPDX-FileCopyrightText: The Kovrane developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "compositorframes.h"

#include <QWidget>

#include "desktopsession.h"
#include "launcheronlyvariable.h"

// Qt 6.4 draws frames on Wayland only through its EGL client buffer
// integration, so for the first window it shows it loads that, and with it the
// GPU driver stack, though widgets draw in shared memory; told to draw no
// frame, it loads none. Qt reads the variable once, as it shows its first
// window. Guarded by tests/wayland/waylandwindow.py; figures in
// bench/RESULTS.md, "Wayland: the window's start".
void showLeavingFramesToCompositor(QWidget *window)
{
    const LauncherOnlyVariable noFrames(
        "QT_WAYLAND_DISABLE_WINDOWDECORATION", "1", onWayland() && compositorDrawsWindowFrames());
    window->show();
}
