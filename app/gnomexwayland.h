// Kovrane, a launcher for the vexlun2 emulator.
// SPDX-FileCopyrightText: The Kovrane developers
// SPDX-License-Identifier: GPL-3.0-or-later
#ifndef GNOMEXWAYLAND_H
#define GNOMEXWAYLAND_H

#include "launcheronlyvariable.h"

// QT_QPA_PLATFORM=xcb;wayland under GNOME on Wayland with Qt before 6.5.
LauncherOnlyVariable xwaylandUnderGnome();

#endif // GNOMEXWAYLAND_H
