// SPDX-FileCopyrightText: The Kovrane developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The floor program: the launcher's window built with plain Qt, to measure the
// launcher against.
#include <QApplication>
#include <QMainWindow>

#include "floorwindow.h"

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    makeFloorWindow()->show();
    return app.exec();
}
