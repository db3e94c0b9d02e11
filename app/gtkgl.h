// Kovrane, a launcher for the vexlun2 emulator.
// SPDX-FileCopyrightText: The Kovrane developers
// SPDX-License-Identifier: GPL-3.0-or-later
#ifndef GTKGL_H
#define GTKGL_H

#include "launcheronlyvariable.h"

// GDK_GL=disable while Qt's GTK theme starts GTK.
LauncherOnlyVariable noGtkGl();

#endif // GTKGL_H
