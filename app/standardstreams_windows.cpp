// Kovrane, a launcher for the vexlun2 emulator.
// SPDX-FileCopyrightText: The Kovrane developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "standardstreams.h"

// Nothing to fill on Windows: a windowed program commonly starts without
// standard handles, the system hands out no handle in their place, and the
// emulator is given the same handles the launcher has.
void openClosedStandardStreams()
{
}
