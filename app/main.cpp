// Kovrane, a launcher for the vexlun2 emulator.
// SPDX-FileCopyrightText: The Kovrane developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include <QApplication>

#include "application.h"
#include "compositorframes.h"
#include "gnomedarkstyle.h"
#include "kovrane_v2_0.h"
#include "languages.h"
#include "maximizedsize.h"
#include "standardstreams.h"
#include "textinputwarning.h"
#include "waylandteardown.h"
#include "xfcewindowflags.h"

int main(int argc, char *argv[])
{
    openClosedStandardStreams(); // before anything opens a file
    quietTextInputLeaveWarning();
    QApplication app = makeApplication(argc, argv);
    installTranslations(app); // before the window reads its texts
    followGnomeDarkStyle(); // before the window shows

    // Owned by nobody on purpose: the program ends when its last window
    // closes, and the process takes the window with it.
    auto *window = new Kovrane_v2_0(nullptr, nullptr, windowFlagsForDesktop());
    window->setWindowTitle(QStringLiteral("Kovrane GUI v2.0"));
    showLeavingFramesToCompositor(window);
    takeConfiguredSizeWhileMaximized(window);
    QObject::connect(&app, &QApplication::lastWindowClosed, &app, &QApplication::quit);

    return execWithoutWaylandTeardown(app, window);
}
