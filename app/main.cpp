// Kovrane, a launcher for the vexlun2 emulator.
#include <QApplication>

#include "kovrane_v2_0.h"
#ifdef Q_OS_UNIX
#include "standardstreams.h"
#endif

int main(int argc, char *argv[])
{
#ifdef Q_OS_UNIX
    openClosedStandardStreams(); // before anything opens a file
#endif
    QApplication app(argc, argv);

    // Owned by nobody on purpose: the program ends when its last window
    // closes, and the process takes the window with it.
    auto *window = new Kovrane_v2_0(nullptr, nullptr, Qt::Window);
    window->setWindowTitle(QStringLiteral("Kovrane GUI v2.0"));
    window->show();
    QObject::connect(&app, &QApplication::lastWindowClosed, &app, &QApplication::quit);

    return app.exec();
}
