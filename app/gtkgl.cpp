// Kovrane, a launcher for the vexlun2 emulator.
// SPDX-FileCopyrightText: The Kovrane developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "gtkgl.h"

// Where Qt's GTK theme brings GTK in (QT_QPA_PLATFORMTHEME=gtk3, or GNOME and
// its kin), the theme calls gtk_init as the application is made, and GTK 3 on
// X11, as the first GTK program on the display, loads Mesa's GL and LLVM only
// to choose its visuals, though nothing in the launcher draws with GL. GTK
// reads the variable once, in gtk_init; elsewhere nothing reads it. Guarded by
// tests/desktops/gtkgl.py; figures in bench/RESULTS.md, "GNOME with Qt's GTK
// theme".
LauncherOnlyVariable noGtkGl()
{
    return LauncherOnlyVariable("GDK_GL", "disable");
}
