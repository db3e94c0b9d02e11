// SPDX-FileCopyrightText: The Kovrane developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The least Qt needs to show the launcher's window: the same widgets, geometry
// and texts, the picture from pixels decoded at build time, and nothing else:
// no object names, shortcuts, process object or connections.
#ifndef FLOORWINDOW_H
#define FLOORWINDOW_H

class QMainWindow;

QMainWindow *makeFloorWindow();

#endif // FLOORWINDOW_H
