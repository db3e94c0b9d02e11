// Kovrane, a launcher for the vexlun2 emulator.
// SPDX-FileCopyrightText: The Kovrane developers
// SPDX-License-Identifier: GPL-3.0-or-later
#ifndef TEXTINPUTWARNING_H
#define TEXTINPUTWARNING_H

// Silences Qt 6.8's "Got leave event for surface 0x0" text-input warning.
void quietTextInputLeaveWarning();

#endif // TEXTINPUTWARNING_H
