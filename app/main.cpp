// Kovrane, a launcher for the vexlun2 emulator.
// SPDX-FileCopyrightText: The Kovrane developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include <QApplication>

#include "application.h"
#include "gnomedarkstyle.h"
#include "kovrane_v2_0.h"
#include "languages.h"
#include "standardstreams.h"
#include "startwindow.h"
#include "textinputwarning.h"
#include "waylandframes.h"
#include "waylandteardown.h"

int main(int argc, char *argv[])
{
    openClosedStandardStreams(); // before anything opens a file
    quietTextInputLeaveWarning();
    QApplication app = makeApplication(argc, argv);
    installTranslations(app); // before the window reads its texts
    followGnomeDarkStyle(); // before the window shows
    showFramesAsActivationChanges();

    // The window, under the caption "Kovrane GUI v2.0" that replaces its own
    // (startwindow.cpp), shown, with the program ending as it closes.
    Kovrane_v2_0 *window = startWindow(app);
    return execWithoutWaylandTeardown(app, window);
}
