// Kovrane, a launcher for the vexlun2 emulator.
#ifndef GNOMEXWAYLAND_H
#define GNOMEXWAYLAND_H

#include "launcheronlyvariable.h"

// QT_QPA_PLATFORM=xcb;wayland under GNOME on Wayland with Qt before 6.5.
LauncherOnlyVariable xwaylandUnderGnome();

#endif // GNOMEXWAYLAND_H
