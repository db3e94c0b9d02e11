// Kovrane, a launcher for the vexlun2 emulator.
// SPDX-FileCopyrightText: The Kovrane developers
// SPDX-License-Identifier: GPL-3.0-or-later
#ifndef WAYLANDTEARDOWN_H
#define WAYLANDTEARDOWN_H

class QApplication;
class QWidget;

// Runs the event loop and returns its status; on Wayland a close of the window
// ends the loop and the process at once, without Qt's teardown.
int execWithoutWaylandTeardown(QApplication &app, QWidget *window);

#endif // WAYLANDTEARDOWN_H
