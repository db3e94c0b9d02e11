// SPDX-FileCopyrightText: The Kovrane developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The launcher as it ended before it ended itself on Wayland: Qt takes the
// window and the Wayland connection down on every platform, and Qt's Wayland
// client may load its EGL buffer integration. The Wayland benchmark counts
// how often this one hangs or aborts after the compositor's close.
#include <QApplication>

#include "kovrane_v2_0.h"
#include "standardstreams.h"

int main(int argc, char *argv[])
{
    openClosedStandardStreams();
    QApplication app(argc, argv);
    auto *window = new Kovrane_v2_0(nullptr, nullptr, Qt::Window);
    window->setWindowTitle(QStringLiteral("Kovrane GUI v2.0"));
    window->show();
    QObject::connect(&app, &QApplication::lastWindowClosed, &app, &QApplication::quit);
    return app.exec();
}
