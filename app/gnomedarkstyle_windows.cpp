// Kovrane, a launcher for the vexlun2 emulator.
// SPDX-FileCopyrightText: The Kovrane developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "gnomedarkstyle.h"

// Windows has no GNOME; Qt's Windows style follows the user's dark mode itself.
void followGnomeDarkStyle()
{
}
