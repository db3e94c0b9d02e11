// Kovrane, a launcher for the vexlun2 emulator.
// SPDX-FileCopyrightText: The Kovrane developers
// SPDX-License-Identifier: GPL-3.0-or-later
#ifndef DESKTOPSESSION_H
#define DESKTOPSESSION_H

// Whether XDG_CURRENT_DESKTOP names the desktop (any case), e.g. "GNOME".
bool onDesktop(const char *name);

// Whether the application runs on Qt's Wayland platform (after it is made).
bool onWayland();

#endif // DESKTOPSESSION_H
