// Kovrane, a launcher for the vexlun2 emulator.
// SPDX-FileCopyrightText: The Kovrane developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "xfcewindowflags.h"

#include "desktopsession.h"

// The window cannot grow beyond the size it opens at, and xfwm4 places it in
// the corner a maximized window takes, so there the maximize button of its
// frame does nothing. Elsewhere the window is a plain top-level one: mutter 48
// on X11, told the same, still shows the button and it then does nothing,
// while its maximize otherwise works; KWin's moves the window to that corner.
// Guarded by desktop-xfwm4 (every frame button must change the screen).
Qt::WindowFlags windowFlagsForDesktop()
{
    if (!onDesktop("XFCE"))
        return Qt::Window;
    return Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
        | Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint;
}
