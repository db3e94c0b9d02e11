// Kovrane, a launcher for the vexlun2 emulator.
// SPDX-FileCopyrightText: The Kovrane developers
// SPDX-License-Identifier: GPL-3.0-or-later
#ifndef PLASMAGLCHECK_H
#define PLASMAGLCHECK_H

#include "launcheronlyvariable.h"

// XDG_CONFIG_DIRS ending with the launcher's folder of Plasma settings
// (app/plasma/kdeglobals), which names a Qt Quick backend for Plasma 6's
// platform theme.
LauncherOnlyVariable noPlasmaGlCheck();

#endif // PLASMAGLCHECK_H
