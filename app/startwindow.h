// Kovrane, a launcher for the vexlun2 emulator.
// SPDX-FileCopyrightText: The Kovrane developers
// SPDX-License-Identifier: GPL-3.0-or-later
#ifndef STARTWINDOW_H
#define STARTWINDOW_H

class Kovrane_v2_0;
class QApplication;

// Makes the one window, gives it the caption the user sees, shows it and ends
// the program when the last window closes. The window is owned by nobody: the
// process takes it with it at the end.
Kovrane_v2_0 *startWindow(QApplication &app);

#endif // STARTWINDOW_H
