// Kovrane, a launcher for the vexlun2 emulator.
#include <QApplication>
#include <QWindow>

#include <cstdio>
#include <cstdlib>
#include <memory>

#include "compositorframes.h"
#include "kovrane_v2_0.h"
#include "languages.h"
#include "standardstreams.h"

static bool onWayland()
{
    return QGuiApplication::platformName() == QLatin1String("wayland");
}

// Shows the window without a frame drawn by Qt where the Wayland compositor
// draws the frames. Qt 6.4 draws frames on Wayland only through its EGL client
// buffer integration, so for the first window it shows it loads that, and with
// it the GPU driver stack (50 MiB more and twice the time to the first frame),
// though widgets draw in shared memory; told to draw no frame, it loads none.
// Qt reads the variable once, as it shows its first window; it is taken away
// then, so the emulators get the environment the launcher was given.
static void showLeavingFramesToCompositor(QWidget *window)
{
    static const char variable[] = "QT_WAYLAND_DISABLE_WINDOWDECORATION";
    const bool leave
        = onWayland() && !qEnvironmentVariableIsSet(variable) && compositorDrawsWindowFrames();
    if (leave)
        qputenv(variable, "1");
    window->show();
    if (leave)
        qunsetenv(variable);
}

// Makes the application with GTK told to load no GL. Where Qt's GTK theme
// brings GTK in (QT_QPA_PLATFORMTHEME=gtk3, or GNOME and its kin), the theme's
// constructor calls gtk_init as the application is made, and GTK 3 on X11
// loads Mesa's GL there (libGLX_mesa, its driver, libLLVM) only to choose its
// visuals, though nothing in the launcher draws with GL. It does so as the
// first GTK program on an X server, under mutter, on XWayland or alone, and
// leaves its choice on the root window (GDK_VISUALS) for later ones: 98 MiB
// resident against 45 MiB without on Debian 12, 102 against 50 on Debian 13.
// GTK reads the variable once, in gtk_init, not when its file dialog opens;
// it is taken away again then, so the emulators get the environment the
// launcher was given. Elsewhere it changes nothing: without the theme nothing
// reads it, and on Wayland GTK loads no EGL as it opens its display.
static std::unique_ptr<QApplication> makeApplicationWithoutGtkGl(int &argc, char **argv)
{
    static const char variable[] = "GDK_GL";
    const bool disable = !qEnvironmentVariableIsSet(variable);
    if (disable)
        qputenv(variable, "disable");
    auto app = std::make_unique<QApplication>(argc, argv);
    if (disable)
        qunsetenv(variable);
    return app;
}

// Runs the event loop; on Wayland a close of the window ends the loop and the
// process then ends at once, without Qt taking the window or its connection
// down, for Qt's Wayland client fails at both. Closing the connection after
// the loop (6.4.2 and 6.8.2), it stops its default queue's event thread first,
// which can leave without cancelling a read the main thread prepared for it,
// so the frame callbacks' event thread waits in wl_display_read_events for
// ever and the main thread waits for that thread. Destroying a closed window
// while that thread delivers its frame callback (6.4.2), it frees the lock the
// thread holds or waits for ("QMutex: destroying locked mutex"; the thread may
// then destroy the callback again, and libwayland aborts). Measured on
// headless sways, each closed by the compositor after keys: the hang in 1
// close in 14 to 36 with 6.4.2 and 1 in 6 to 27 with 6.8.2, the freed lock in
// 1 in 116 with 6.4.2 (bench/RESULTS.md). Nothing is lost by ending this way:
// the launcher keeps no state, its file dialogs saved theirs when they were
// destroyed (a close while one is open ends its loop, and so destroys it,
// first), the emulators are detached and run on, and the compositor drops the
// window with the connection.
static int execWithoutWaylandTeardown(QApplication &app, QWidget *window)
{
    if (!onWayland())
        return app.exec();

    class CloseEndsLoop : public QObject
    {
    protected:
        bool eventFilter(QObject *, QEvent *event) override
        {
            if (event->type() != QEvent::Close)
                return false;
            // Not quit(), which would ask each window to close first.
            QCoreApplication::exit(0);
            return true; // accepted, and the window left as it is
        }
    } closeEndsLoop;
    window->windowHandle()->installEventFilter(&closeEndsLoop);
    const int status = app.exec();
    std::fflush(nullptr);
    std::_Exit(status);
}

int main(int argc, char *argv[])
{
    openClosedStandardStreams(); // before anything opens a file
    const std::unique_ptr<QApplication> app = makeApplicationWithoutGtkGl(argc, argv);
    installTranslations(*app); // before the window reads its texts

    // Owned by nobody on purpose: the program ends when its last window
    // closes, and the process takes the window with it.
    auto *window = new Kovrane_v2_0(nullptr, nullptr, Qt::Window);
    window->setWindowTitle(QStringLiteral("Kovrane GUI v2.0"));
    showLeavingFramesToCompositor(window);
    QObject::connect(app.get(), &QApplication::lastWindowClosed, app.get(), &QApplication::quit);

    return execWithoutWaylandTeardown(*app, window);
}
