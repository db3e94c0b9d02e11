// Kovrane, a launcher for the vexlun2 emulator.
#ifndef GTKGL_H
#define GTKGL_H

#include "launcheronlyvariable.h"

// GDK_GL=disable while Qt's GTK theme starts GTK.
LauncherOnlyVariable noGtkGl();

#endif // GTKGL_H
