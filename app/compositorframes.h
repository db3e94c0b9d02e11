// Kovrane, a launcher for the vexlun2 emulator.
// SPDX-FileCopyrightText: The Kovrane developers
// SPDX-License-Identifier: GPL-3.0-or-later
#ifndef COMPOSITORFRAMES_H
#define COMPOSITORFRAMES_H

class QWidget;

// Whether the Wayland compositor that WAYLAND_DISPLAY names offers to draw the
// windows' frames itself (xdg-decoration), asked on a connection of the
// launcher's own through the libwayland-client that Qt's Wayland platform has
// loaded. False where that cannot be known: no such library loaded, or a
// connection handed over as a descriptor (WAYLAND_SOCKET), which is Qt's; and
// on Windows.
bool compositorDrawsWindowFrames();

// Shows the window, without a frame drawn by Qt where the Wayland compositor
// draws the frames.
void showLeavingFramesToCompositor(QWidget *window);

#endif // COMPOSITORFRAMES_H
