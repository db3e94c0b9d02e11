// Kovrane, a launcher for the vexlun2 emulator.
// SPDX-FileCopyrightText: The Kovrane developers
// SPDX-License-Identifier: GPL-3.0-or-later
#ifndef MAXIMIZEDSIZE_H
#define MAXIMIZEDSIZE_H

class QWidget;

// Lets the shown window take the size the compositor configures while it is
// maximized, where Qt before 6.8 draws its own frame on Wayland.
void takeConfiguredSizeWhileMaximized(QWidget *widget);

#endif // MAXIMIZEDSIZE_H
