// Kovrane, a launcher for the vexlun2 emulator.
// SPDX-FileCopyrightText: The Kovrane developers
// SPDX-License-Identifier: GPL-3.0-or-later
#ifndef WAYLANDFRAMES_H
#define WAYLANDFRAMES_H

// On Wayland, where Qt draws the windows' frames, shows each window's frame
// again whole whenever the active window changes, so that its title bar shows
// whether the window is active (waylandframes.cpp).
void showFramesAsActivationChanges();

#endif // WAYLANDFRAMES_H
