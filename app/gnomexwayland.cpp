// Kovrane, a launcher for the vexlun2 emulator.
// SPDX-FileCopyrightText: The Kovrane developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "gnomexwayland.h"

#include <QLibraryInfo>
#include <QVersionNumber>

#include "desktopsession.h"

// mutter draws no frames for Wayland windows, so Qt draws its own, and Qt
// 6.4.2 sends mutter the window's maximum size without that frame's margins:
// mutter holds the framed window to 330x500, which cuts off Exit and About,
// and the frame loads EGL and the GPU driver stack. Through XWayland mutter
// frames the window, as it did Qt 5's. Qt 6.8.2 sends the framed size and is
// left alone. Only where XWayland is there; Qt falls back to Wayland if it
// cannot connect. Guarded by desktop-mutter-wayland; figures in
// bench/RESULTS.md, "GNOME: the launcher under mutter".
LauncherOnlyVariable xwaylandUnderGnome()
{
    const bool wanted = onDesktop("GNOME") && QLibraryInfo::version() < QVersionNumber(6, 5)
        && !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY")
        && !qEnvironmentVariableIsEmpty("DISPLAY");
    return LauncherOnlyVariable("QT_QPA_PLATFORM", "xcb;wayland", wanted);
}
