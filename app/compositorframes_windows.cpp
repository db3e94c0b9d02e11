// Kovrane, a launcher for the vexlun2 emulator.
// SPDX-FileCopyrightText: The Kovrane developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "compositorframes.h"

// Windows has no Wayland compositor: the system draws every frame.
bool compositorDrawsWindowFrames()
{
    return false;
}
