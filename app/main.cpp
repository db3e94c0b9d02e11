// Kovrane, a launcher for the vexlun2 emulator.
#include <QApplication>
#include <QLibraryInfo>
#include <QLoggingCategory>
#include <QVersionNumber>
#include <QWindow>

#include <cstdio>
#include <cstdlib>

#include "compositorframes.h"
#include "kovrane_v2_0.h"
#include "languages.h"
#include "standardstreams.h"

static bool onWayland()
{
    return QGuiApplication::platformName() == QLatin1String("wayland");
}

// Under GNOME on Wayland, asks Qt 6.4 for XWayland, where mutter frames the
// window, as Qt 5 did on GNOME. mutter draws no frames for Wayland windows, so
// Qt draws its own; Qt 6.4.2 sends mutter the window's maximum size without
// that frame's margins, mutter holds the framed window to 330x500, and the
// content gets 324x467, which cuts off Exit and About. It also loads EGL and the
// GPU driver stack to draw that frame (98.8 MiB against 30 through XWayland).
// Qt 6.8.2 sends the framed size and is left alone. Only where nothing else
// chose Qt's platform and XWayland is there; Qt falls back to Wayland if it
// cannot connect. The variable goes once Qt has read it, so the emulators get
// the environment the launcher was given. Returns whether it set it.
static bool preferXWaylandUnderGnome()
{
    const bool gnome = qEnvironmentVariable("XDG_CURRENT_DESKTOP")
                           .split(QLatin1Char(':'))
                           .contains(QLatin1String("GNOME"), Qt::CaseInsensitive);
    const bool prefer = gnome && QLibraryInfo::version() < QVersionNumber(6, 5)
        && !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY")
        && !qEnvironmentVariableIsEmpty("DISPLAY") && !qEnvironmentVariableIsSet("QT_QPA_PLATFORM");
    if (prefer)
        qputenv("QT_QPA_PLATFORM", "xcb;wayland");
    return prefer;
}

// Silences Qt 6.8's warning "Got leave event for surface 0x0 focused surface
// ..." (category qt.qpa.wayland.textinput) under compositors with text-input-v3
// (mutter 48): the compositor's leave for a box or file dialog that has just
// gone names a surface that Qt no longer has, and Qt warns, though it goes on
// right. Rules in QT_LOGGING_RULES still take precedence.
static void quietTextInputLeaveWarning()
{
    QLoggingCategory::setFilterRules(QStringLiteral("qt.qpa.wayland.textinput.warning=false"));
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

// The window cannot grow beyond the size it opens at, so a maximize button in
// its frame would do nothing (xfwm4, with the window in the corner it is
// placed in) or only move the window to that corner (KWin): the frame offers
// the usual buttons without it. Window managers on X11 and Qt's own frames
// follow these flags; a Wayland compositor's frame does not hear of them.
static Qt::WindowFlags framedWithoutMaximize()
{
    return Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
        | Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint;
}

int main(int argc, char *argv[])
{
    openClosedStandardStreams(); // before anything opens a file
    quietTextInputLeaveWarning();
    const bool platformChosen = preferXWaylandUnderGnome();
    QApplication app(argc, argv);
    if (platformChosen)
        qunsetenv("QT_QPA_PLATFORM");
    installTranslations(app); // before the window reads its texts

    // Owned by nobody on purpose: the program ends when its last window
    // closes, and the process takes the window with it.
    auto *window = new Kovrane_v2_0(nullptr, nullptr, framedWithoutMaximize());
    window->setWindowTitle(QStringLiteral("Kovrane GUI v2.0"));
    showLeavingFramesToCompositor(window);
    QObject::connect(&app, &QApplication::lastWindowClosed, &app, &QApplication::quit);

    return execWithoutWaylandTeardown(app, window);
}
