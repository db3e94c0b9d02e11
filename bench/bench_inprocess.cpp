// SPDX-FileCopyrightText: The Kovrane developers
// SPDX-License-Identifier: GPL-3.0-or-later
// In-process benchmarks, each beside its floor in the same run:
// - building the window, picture decoding included, beside building the
//   floor's window from pixels decoded at build time;
// - how long one launch from the Start slot blocks the GUI thread, beside a
//   bare posix_spawn of the same emulator (it returns once the exec happened);
// - the time from the Return that accepts the ROM in the dialog (an X key
//   event, as from a keyboard) to the emulator's main, beside the time from a
//   bare posix_spawn to its main.
// Each function yields one figure a round; QtTest's -median N takes the median.
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QLabel>
#include <QListView>
#include <QMainWindow>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <memory>
#include <spawn.h>
#include <sys/wait.h>
#include <time.h>
#include <vector>
#include <xcb/xcb.h>

#include "floorwindow.h"
#include "headerpixels.h"
#include "kovrane_v2_0.h"

extern char **environ;

static double nowMs()
{
    timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    return now.tv_sec * 1e3 + now.tv_nsec / 1e6;
}

// What the emulators started in the working directory noted: how many
// reached main, and when the last one did.
struct Started
{
    int count = 0;
    double lastMs = 0;
};

static Started readStarted()
{
    Started started;
    QFile file(QStringLiteral("started"));
    if (!file.open(QIODevice::ReadOnly))
        return started;
    for (const QByteArray &line : file.readAll().split('\n')) {
        if (line.isEmpty())
            continue;
        ++started.count;
        started.lastMs = line.split(' ').value(1).toDouble() * 1e3;
    }
    return started;
}

// The window with a ROM chosen, as after Load ROM with autostart cleared.
class LaunchWindow : public Kovrane_v2_0
{
public:
    explicit LaunchWindow(const QString &rom) { romFile = rom; }
};

// Presses Return the way a keyboard's press reaches a window: as an X
// KeyPress event that comes from the X server, here sent by a connection of
// its own.
class Keyboard
{
public:
    Keyboard()
        : connection(xcb_connect(nullptr, nullptr))
    {
        if (xcb_connection_has_error(connection))
            return;
        const xcb_setup_t *setup = xcb_get_setup(connection);
        root = xcb_setup_roots_iterator(setup).data->root;
        const int count = setup->max_keycode - setup->min_keycode + 1;
        xcb_get_keyboard_mapping_reply_t *mapping = xcb_get_keyboard_mapping_reply(
            connection, xcb_get_keyboard_mapping(connection, setup->min_keycode, count), nullptr);
        if (!mapping)
            return;
        const xcb_keysym_t *keysyms = xcb_get_keyboard_mapping_keysyms(mapping);
        for (int i = 0; i < count * mapping->keysyms_per_keycode && !returnKey; ++i) {
            if (keysyms[i] == 0xff0d) // XK_Return
                returnKey = setup->min_keycode + i / mapping->keysyms_per_keycode;
        }
        free(mapping);
    }
    Keyboard(const Keyboard &) = delete;
    Keyboard &operator=(const Keyboard &) = delete;
    ~Keyboard() { xcb_disconnect(connection); }

    bool isValid() const { return returnKey != 0; }

    void pressReturn(QWidget *window)
    {
        xcb_key_press_event_t press = {};
        press.response_type = XCB_KEY_PRESS;
        press.detail = returnKey;
        press.root = root;
        press.event = xcb_window_t(window->winId());
        press.same_screen = 1;
        xcb_send_event(connection, false, press.event, XCB_EVENT_MASK_KEY_PRESS,
            reinterpret_cast<const char *>(&press));
        xcb_flush(connection);
    }

private:
    xcb_connection_t *connection;
    xcb_window_t root = XCB_NONE;
    xcb_keycode_t returnKey = 0;
};

// Answers the ROM dialog as a user would: once the file is listed, selects it
// and presses Return, noting the time just before. Anything else that comes up
// modal, or a dialog that stays up after the Return, is closed and noted, so
// that a fault fails the benchmark instead of hanging it.
class DialogDriver : public QObject
{
public:
    DialogDriver(const QString &path, Keyboard &keyboard)
        : path(path)
        , keyboard(keyboard)
    {
        connect(&timer, &QTimer::timeout, this, &DialogDriver::poll);
        timer.start(5);
    }

    double sentMs = 0;
    QStringList unexpected;

private:
    void poll()
    {
        QWidget *modal = QApplication::activeModalWidget();
        if (!modal || !modal->isVisible())
            return;
        auto *dialog = qobject_cast<QFileDialog *>(modal);
        if (dialog && sentMs == 0) {
            auto *view = dialog->findChild<QListView *>(QStringLiteral("listView"));
            auto *model = qobject_cast<QFileSystemModel *>(view ? view->model() : nullptr);
            const QModelIndex index = model ? model->index(path) : QModelIndex();
            // The dialog reads the folder in the background.
            if (!index.isValid() || !QTest::qWaitForWindowExposed(dialog))
                return;
            if (selectedMs == 0) {
                view->selectionModel()->select(
                    index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
                selectedMs = nowMs();
            } else if (nowMs() - selectedMs > 200) { // a user's pause, in which the dialog settles
                sentMs = nowMs();
                keyboard.pressReturn(dialog);
            }
        } else if (!dialog || nowMs() - sentMs > 2000) {
            unexpected << QString::fromLatin1(modal->metaObject()->className()) + QLatin1Char(' ')
                    + modal->windowTitle();
            modal->close();
        }
    }

    double selectedMs = 0;
    QString path;
    Keyboard &keyboard;
    QTimer timer;
};

class bench_Launcher final : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();

    void construction_data();
    void construction();
    void launch_data();
    void launch();
    void returnToMain_data();
    void returnToMain();

private:
    QTemporaryDir scratch;
    QString previousDir;
    QString rom;
    std::unique_ptr<Kovrane_v2_0> window;
    std::unique_ptr<Keyboard> keyboard;
};

void bench_Launcher::initTestCase()
{
    QApplication::setAttribute(Qt::AA_DontUseNativeDialogs);
    QCOMPARE(QApplication::platformName(), QStringLiteral("xcb"));
    keyboard = std::make_unique<Keyboard>();
    QVERIFY2(keyboard->isValid(), "no X connection, or no Return key in its keymap");
    QVERIFY(scratch.isValid());
    previousDir = QDir::currentPath();
    QVERIFY(QDir::setCurrent(scratch.path()));
    QVERIFY(QFile::copy(QStringLiteral(STAMP_EMULATOR), QStringLiteral("vexlun2")));
    rom = QDir(scratch.path()).filePath(QStringLiteral("game.rom"));
    QFile file(rom);
    QVERIFY(file.open(QIODevice::WriteOnly) && file.write("data") == 4);

    // What Qt does once per process (style, fonts) is no part of either figure.
    delete new Kovrane_v2_0;
    delete makeFloorWindow();
    window = std::make_unique<Kovrane_v2_0>();
    // The figures compare like with like only if both windows show the same
    // picture: the floor's is Qt's own reading of header.xpm, made at build time.
    const QImage floorPicture(reinterpret_cast<const uchar *>(headerPixels), headerPixelsWidth,
        headerPixelsHeight, QImage::Format_RGB32);
    QCOMPARE(window->pixmapLabel1->pixmap().toImage().convertToFormat(QImage::Format_RGB32),
        floorPicture);
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));
}

void bench_Launcher::cleanupTestCase()
{
    window.reset();
    QDir::setCurrent(previousDir);
}

void bench_Launcher::construction_data()
{
    QTest::addColumn<bool>("floor");
    QTest::newRow("kovrane") << false;
    QTest::newRow("floor") << true;
}

void bench_Launcher::construction()
{
    QFETCH(bool, floor);
    std::vector<std::unique_ptr<QMainWindow>> windows; // destroyed outside the measurement
    QBENCHMARK
    {
        windows.emplace_back(floor ? makeFloorWindow() : new Kovrane_v2_0);
    }
    QVERIFY(!windows.empty());
}

void bench_Launcher::launch_data()
{
    QTest::addColumn<bool>("floor");
    QTest::newRow("kovrane") << false;
    QTest::newRow("posix_spawn") << true;
}

void bench_Launcher::launch()
{
    QFETCH(bool, floor);
    QFile::remove(QStringLiteral("started"));
    LaunchWindow launcher(rom);
    DialogDriver guard(rom, *keyboard); // an error box would wait for a click forever
    QByteArray program("./vexlun2"), romArgument = QFile::encodeName(rom);
    char *argv[] = {program.data(), romArgument.data(), nullptr};
    int launches = 0, failures = 0;
    QBENCHMARK
    {
        if (floor) {
            pid_t pid;
            failures += posix_spawn(&pid, argv[0], nullptr, nullptr, argv, environ) != 0;
        } else {
            launcher.startButton_clicked();
        }
        ++launches;
    }
    // The bare posix_spawn children are reaped here; the window's are detached.
    while (waitpid(-1, nullptr, 0) > 0) { }
    QCOMPARE(failures, 0);
    QVERIFY2(guard.unexpected.isEmpty(), qPrintable(guard.unexpected.join(QStringLiteral(", "))));
    // Every launch reached the emulator's main.
    QVERIFY(QTest::qWaitFor([&] { return readStarted().count == launches; }, 10000));
}

void bench_Launcher::returnToMain_data()
{
    QTest::addColumn<bool>("floor");
    QTest::newRow("kovrane") << false;
    QTest::newRow("posix_spawn") << true;
}

void bench_Launcher::returnToMain()
{
    QFETCH(bool, floor);
    QFile::remove(QStringLiteral("started"));
    double sentMs = 0;
    if (floor) {
        QByteArray program("./vexlun2"), romArgument = QFile::encodeName(rom);
        char *argv[] = {program.data(), romArgument.data(), nullptr};
        pid_t pid;
        sentMs = nowMs();
        QCOMPARE(posix_spawn(&pid, argv[0], nullptr, nullptr, argv, environ), 0);
        waitpid(pid, nullptr, 0);
    } else {
        QVERIFY(window->autostartCheckBox->isChecked());
        DialogDriver driver(rom, *keyboard);
        window->romButton_clicked();
        QVERIFY2(
            driver.unexpected.isEmpty(), qPrintable(driver.unexpected.join(QStringLiteral(", "))));
        QVERIFY(driver.sentMs > 0);
        sentMs = driver.sentMs;
    }
    QVERIFY(QTest::qWaitFor([] { return readStarted().count == 1; }, 5000));
    QTest::setBenchmarkResult(readStarted().lastMs - sentMs, QTest::WalltimeMilliseconds);
}

QTEST_MAIN(bench_Launcher)
#include "bench_inprocess.moc"
