// Kovrane, a launcher for the vexlun2 emulator.
// SPDX-FileCopyrightText: The Kovrane developers
// SPDX-License-Identifier: GPL-3.0-or-later
#ifndef APPLICATION_H
#define APPLICATION_H

#include <QApplication>

// Makes the application object with the variables that Qt and the libraries
// under it read only while it is made; they are gone again once it is.
QApplication makeApplication(int &argc, char **argv);

#endif // APPLICATION_H
