// Kovrane, a launcher for the vexlun2 emulator.
#include <QApplication>

#include "kovrane_v2_0.h"
#include "languages.h"
#include "standardstreams.h"

int main(int argc, char *argv[])
{
    openClosedStandardStreams(); // before anything opens a file
    QApplication app(argc, argv);
    installTranslations(app); // before the window reads its texts

    // Owned by nobody on purpose: the program ends when its last window
    // closes, and the process takes the window with it.
    auto *window = new Kovrane_v2_0(nullptr, nullptr, Qt::Window);
    window->setWindowTitle(QStringLiteral("Kovrane GUI v2.0"));
    window->show();
    QObject::connect(&app, &QApplication::lastWindowClosed, &app, &QApplication::quit);

    return app.exec();
}
