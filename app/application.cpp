// Kovrane, a launcher for the vexlun2 emulator.
// SPDX-FileCopyrightText: The Kovrane developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "application.h"

#include "gnomexwayland.h"
#include "gtkgl.h"
#include "launcheronlyvariable.h"
#include "plasmaglcheck.h"

QApplication makeApplication(int &argc, char **argv)
{
    const LauncherOnlyVariable platform = xwaylandUnderGnome();
    const LauncherOnlyVariable gtkGl = noGtkGl();
    const LauncherOnlyVariable plasmaGl = noPlasmaGlCheck();
    return QApplication(argc, argv);
}
