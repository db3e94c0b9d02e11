// Kovrane, a launcher for the vexlun2 emulator.
// SPDX-FileCopyrightText: The Kovrane developers
// SPDX-License-Identifier: GPL-3.0-or-later
#ifndef XFCEWINDOWFLAGS_H
#define XFCEWINDOWFLAGS_H

#include <Qt>

// The window's flags: under Xfce, a frame without the maximize button.
Qt::WindowFlags windowFlagsForDesktop();

#endif // XFCEWINDOWFLAGS_H
