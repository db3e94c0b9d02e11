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

// A variable that Qt or GTK reads once, set for the launcher alone while this
// lives: only where it is wanted and the user did not set it, and taken away
// again, so that the emulators get the environment the launcher was given.
class LauncherOnlyVariable
{
public:
    LauncherOnlyVariable(const char *name, const char *value, bool wanted = true)
        : name(name)
        , set(wanted && !qEnvironmentVariableIsSet(name))
    {
        if (set)
            qputenv(name, value);
    }
    ~LauncherOnlyVariable()
    {
        if (set)
            qunsetenv(name);
    }
    LauncherOnlyVariable(const LauncherOnlyVariable &) = delete;
    LauncherOnlyVariable &operator=(const LauncherOnlyVariable &) = delete;

private:
    const char *name;
    bool set;
};

// Whether XDG_CURRENT_DESKTOP names the desktop.
static bool onDesktop(const char *name)
{
    return qEnvironmentVariable("XDG_CURRENT_DESKTOP")
        .split(QLatin1Char(':'))
        .contains(QLatin1String(name), Qt::CaseInsensitive);
}

// Under GNOME on Wayland, Qt 6.4 is better off on XWayland, where mutter frames
// the window, as Qt 5 was on GNOME. mutter draws no frames for Wayland windows,
// so Qt draws its own; Qt 6.4.2 sends mutter the window's maximum size without
// that frame's margins, mutter holds the framed window to 330x500, and the
// content gets 324x467, which cuts off Exit and About. It also loads EGL and the
// GPU driver stack to draw that frame (97 MiB against 45 through XWayland).
// Qt 6.8.2 sends the framed size and is left alone. Only where XWayland is
// there; Qt falls back to Wayland if it cannot connect.
static bool xwaylandPreferredUnderGnome()
{
    return onDesktop("GNOME") && QLibraryInfo::version() < QVersionNumber(6, 5)
        && !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY")
        && !qEnvironmentVariableIsEmpty("DISPLAY");
}

// Makes the application object, with two variables that Qt and GTK read only
// then. QT_QPA_PLATFORM: XWayland under GNOME for Qt 6.4 (above). GDK_GL:
// where Qt's GTK theme brings GTK in (QT_QPA_PLATFORMTHEME=gtk3, or GNOME and
// its kin), the theme's constructor calls gtk_init as the application is made,
// and GTK 3 on X11, as the first GTK program on the display, loads Mesa's GL
// there (libGLX_mesa, swrast_dri, libLLVM) only to choose its visuals, though
// nothing in the launcher draws with GL: 97 MiB resident against 45 MiB
// without, under mutter on X11 and on XWayland (Debian 12 and 13). GTK reads
// it once, in gtk_init, not when its file dialog opens. Elsewhere it changes
// nothing: without the theme nothing reads it, and on Wayland GTK loads no EGL
// as it opens its display. The object is made in the caller's place (C++17's
// guaranteed elision), and the variables go once it is made.
static QApplication makeApplication(int &argc, char **argv)
{
    const LauncherOnlyVariable platform(
        "QT_QPA_PLATFORM", "xcb;wayland", xwaylandPreferredUnderGnome());
    const LauncherOnlyVariable noGtkGl("GDK_GL", "disable");
    return QApplication(argc, argv);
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
// Qt reads the variable once, as it shows its first window.
static void showLeavingFramesToCompositor(QWidget *window)
{
    const LauncherOnlyVariable noFrames(
        "QT_WAYLAND_DISABLE_WINDOWDECORATION", "1", onWayland() && compositorDrawsWindowFrames());
    window->show();
}

// Lets the window take the size the compositor configures while it is
// maximized, where Qt draws its own frame on Wayland (weston) with a Qt before
// 6.8. That frame offers maximize whatever the window says, and Qt 6.4.2 holds
// the window to its maximum size, so the frame it commits (336x533) does not
// match the maximized size configured (the screen's): weston ends the
// connection for that, a protocol error, and the launcher exits with status 1
// (tests/desktops/desktop.py weston, weston 10). Qt 6.8.2 takes the configured
// size, the controls keeping their places at the top left (weston 14), and is
// left alone; versions between were not tried. The limit is lifted as the
// button asks for the state, before the compositor can answer, and comes back
// as the window leaves it, so the window keeps its own size otherwise. A
// compositor's own frame (no margins of Qt's) and X11 are left as they are.
static void takeConfiguredSizeWhileMaximized(QWidget *widget)
{
    if (!onWayland() || QLibraryInfo::version() >= QVersionNumber(6, 8))
        return;
    QWindow *window = widget->windowHandle();
    const QSize limit = window->maximumSize();
    QObject::connect(window, &QWindow::windowStateChanged, window, [window, limit] {
        if (window->frameMargins().isNull())
            return;
        window->setMaximumSize(window->windowStates() & Qt::WindowMaximized
                ? QSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX)
                : limit);
    });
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

// The window cannot grow beyond the size it opens at, and xfwm4 places it in
// the corner a maximized window takes, so there the maximize button of its
// frame does nothing: under Xfce the frame offers the other buttons. Elsewhere
// the window is a plain top-level one: mutter 48 on X11, told the same, still
// shows the button and it then does nothing, while its maximize otherwise
// works; KWin's moves the window to that corner.
static Qt::WindowFlags windowFlags()
{
    if (!onDesktop("XFCE"))
        return Qt::Window;
    return Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
        | Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint;
}

int main(int argc, char *argv[])
{
    openClosedStandardStreams(); // before anything opens a file
    quietTextInputLeaveWarning();
    QApplication app = makeApplication(argc, argv);
    installTranslations(app); // before the window reads its texts

    // Owned by nobody on purpose: the program ends when its last window
    // closes, and the process takes the window with it.
    auto *window = new Kovrane_v2_0(nullptr, nullptr, windowFlags());
    window->setWindowTitle(QStringLiteral("Kovrane GUI v2.0"));
    showLeavingFramesToCompositor(window);
    takeConfiguredSizeWhileMaximized(window);
    QObject::connect(&app, &QApplication::lastWindowClosed, &app, &QApplication::quit);

    return execWithoutWaylandTeardown(app, window);
}
