// SPDX-FileCopyrightText: The Kovrane developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Choosing the ROM and BIOS through the real dialogs and starting the
// emulator: a fake one, written into a scratch working directory, records
// what it was given.
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QSet>
#include <QTest>

#include <dirent.h>
#include <signal.h>

#include "emulatorfolder.h"
#include "kovrane_v2_0.h"
#include "modaldriver.h"
#include "qtwarnings.h"
#include "shownwindow.h"

// The descriptors this process was started with, before Qt opened any.
static QSet<int> openDescriptors()
{
    QSet<int> fds;
    if (DIR *dir = opendir("/proc/self/fd")) {
        while (dirent *entry = readdir(dir)) {
            if (entry->d_name[0] != '.' && atoi(entry->d_name) != dirfd(dir))
                fds.insert(atoi(entry->d_name));
        }
        closedir(dir);
    }
    return fds;
}
static const QSet<int> inheritedDescriptors = openDescriptors();

class tst_Launch final : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void arguments_data();
    void arguments();
    void failures_data();
    void failures();
    void dialogs_data();
    void dialogs();
    void cancel();
    void autostart_data();
    void autostart();
    void sameRomTwiceWhileRunning();
    void biosIsUsedFromTheNextStart();
    void autostartCallsTheVirtualSlot();
    void languageChangeKeepsChoices();
    void descriptors();

private:
    void choose(QPushButton *button, const QString &path, int filterIndex = 0);

    EmulatorFolder *folder = nullptr;
    Kovrane_v2_0 *window = nullptr;
    ModalDriver *driver = nullptr;
    QPushButton *romButton = nullptr, *biosButton = nullptr, *startButton = nullptr;
    QLabel *romLabel = nullptr, *biosLabel = nullptr;
    QCheckBox *autostartBox = nullptr;
    QProcess *process = nullptr;
};

void tst_Launch::initTestCase()
{
    // A desktop's platform theme may swap in a native dialog no test can drive.
    QApplication::setAttribute(Qt::AA_DontUseNativeDialogs);
}

void tst_Launch::init()
{
    failOnUnexpectedWarnings();
    folder = new EmulatorFolder;
    QVERIFY(folder->isValid());

    window = new Kovrane_v2_0;
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window));
    driver = new ModalDriver;
    romButton = window->findChild<QPushButton *>(QStringLiteral("romButton"));
    biosButton = window->findChild<QPushButton *>(QStringLiteral("biosButton"));
    startButton = window->findChild<QPushButton *>(QStringLiteral("startButton"));
    romLabel = window->findChild<QLabel *>(QStringLiteral("romLabel"));
    biosLabel = window->findChild<QLabel *>(QStringLiteral("biosLabel"));
    autostartBox = window->findChild<QCheckBox *>(QStringLiteral("autostartCheckBox"));
    process = window->findChild<QProcess *>(QStringLiteral("process"));
}

void tst_Launch::cleanup()
{
    QFile::remove(QStringLiteral("hold"));
    delete driver;
    deleteShownWindow(window);
    delete folder;
}

// Picks a file through the button's dialog; the dialog's answer is checked by
// the caller through driver->seen.
void tst_Launch::choose(QPushButton *button, const QString &path, int filterIndex)
{
    driver->answer(ModalDriver::choose(path, filterIndex));
    button->click();
}

void tst_Launch::arguments_data()
{
    QTest::addColumn<QString>("rom");
    QTest::addColumn<QString>("bios"); // empty: none chosen
    QTest::addColumn<int>("romFilter");

    QTest::newRow("ROM only") << "game.rom"
                              << "" << 0;
    QTest::newRow("ROM and BIOS") << "game.bin"
                                  << "bios.rom" << 0;
    QTest::newRow("spaces") << "my favourite game.rom"
                            << "system bios.bin" << 0;
    QTest::newRow("non-ASCII") << "ゲーム ünïcødé.rom"
                               << "Bíos€.bin" << 0;
    QTest::newRow("leading dash") << "-rf.rom"
                                  << "--bios=x.bin" << 0;
    QTest::newRow("quotes") << "it's \"the\" game.rom"
                            << "'.bin" << 0;
    QTest::newRow("command substitution") << "$(touch pwned).rom"
                                          << "`touch pwned`.bin" << 0;
    QTest::newRow("separators") << "a;b&&c|d.rom"
                                << "x > y.bin" << 0;
    QTest::newRow("other extension under All files") << "cartridge.gb"
                                                     << "" << 1;
}

void tst_Launch::arguments()
{
    QFETCH(QString, rom);
    QFETCH(QString, bios);
    QFETCH(int, romFilter);

    const QString romPath = folder->makeFile(rom);
    QVERIFY(!romPath.isEmpty());
    QStringList expected {QStringLiteral("./vexlun2"), romPath};
    if (!bios.isEmpty()) {
        const QString biosPath = folder->makeFile(bios);
        QVERIFY(!biosPath.isEmpty());
        choose(biosButton, biosPath);
        expected << biosPath;
    }
    choose(romButton, romPath, romFilter); // autostart is on

    const Launch launch = folder->nextLaunch();
    QCOMPARE(launch.argv, expected);
    QVERIFY(driver->seen.size() == (bios.isEmpty() ? 1 : 2));
    for (const SeenModal &modal : std::as_const(driver->seen))
        QVERIFY(modal.answered);
    QCOMPARE(romLabel->text(), rom);
    QCOMPARE(biosLabel->text(), bios.isEmpty() ? QStringLiteral("Using default BIOS") : bios);
    QVERIFY(!QFile::exists(QStringLiteral("pwned")));
}

void tst_Launch::failures_data()
{
    QTest::addColumn<QString>("emulator"); // what ./vexlun2 is
    QTest::addColumn<bool>("chooseRom");
    QTest::addColumn<bool>("chooseBios");
    QTest::addColumn<bool>("autostartOn");
    QTest::addColumn<QString>("message"); // %1: the ROM's path
    QTest::addColumn<QString>("reason"); // under it; %1: the working folder, %2: the system's words

    const QString noRom = QStringLiteral("Please select a ROM file");
    const QString cannotStart = QStringLiteral("Error launching %1");
    const QString missing = QStringLiteral(
        "There is no vexlun2 in %1: start the launcher from the folder that holds the emulator.");
    const QString notAProgram
        = QStringLiteral("The vexlun2 in %1 is not a program the launcher may run: it must be the "
                         "emulator itself, with permission to execute it.");
    QTest::newRow("no ROM") << "program" << false << false << false << noRom << "";
    QTest::newRow("BIOS alone") << "program" << false << true << false << noRom << "";
    QTest::newRow("emulator missing")
        << "missing" << true << false << false << cannotStart << missing;
    QTest::newRow("emulator missing, autostart")
        << "missing" << true << true << true << cannotStart << missing;
    QTest::newRow("link to nothing")
        << "dangling link" << true << false << false << cannotStart << missing;
    QTest::newRow("not executable")
        << "not executable" << true << false << false << cannotStart << notAProgram;
    QTest::newRow("a directory") << "directory" << true << true << false << cannotStart
                                 << notAProgram;
    QTest::newRow("not an executable format")
        << "text" << true << false << true << cannotStart << notAProgram;
    // The file is a program, but the system cannot run what it names to run it with.
    QTest::newRow("interpreter missing") << "script" << true << false << false << cannotStart
                                         << "The system did not start the vexlun2 in %1: %2.";
}

void tst_Launch::failures()
{
    QFETCH(QString, emulator);
    QFETCH(bool, chooseRom);
    QFETCH(bool, chooseBios);
    QFETCH(bool, autostartOn);
    QFETCH(QString, message);
    QFETCH(QString, reason);

    const QString vexlun2 = QStringLiteral("vexlun2");
    auto writeEmulator = [&](const QByteArray &contents) {
        QFile file(vexlun2);
        return file.open(QIODevice::WriteOnly) && file.write(contents) == contents.size()
            && file.setPermissions(file.permissions() | QFile::ExeOwner);
    };
    if (emulator != QLatin1String("program")) {
        QVERIFY(QFile::remove(vexlun2));
        if (emulator == QLatin1String("not executable"))
            QVERIFY(QFile::copy(QStringLiteral(FAKE_EMULATOR), vexlun2)
                && QFile::setPermissions(vexlun2, QFile::ReadOwner | QFile::WriteOwner));
        else if (emulator == QLatin1String("directory"))
            QVERIFY(QDir().mkdir(vexlun2));
        else if (emulator == QLatin1String("dangling link"))
            QVERIFY(QFile::link(QStringLiteral("gone"), vexlun2));
        else if (emulator == QLatin1String("text"))
            QVERIFY(writeEmulator("a ROM list, not a program\n"));
        else if (emulator == QLatin1String("script"))
            QVERIFY(writeEmulator("#!/nonexistent/interpreter\n"));
    }
    autostartBox->setChecked(autostartOn);
    const QString romPath = folder->makeFile(QStringLiteral("game.rom"));
    const QString biosPath = folder->makeFile(QStringLiteral("bios.bin"));
    if (chooseBios)
        choose(biosButton, biosPath);
    if (chooseRom) {
        driver->answer(ModalDriver::choose(romPath));
        if (autostartOn)
            driver->answer(ModalDriver::ok());
        romButton->click();
    }
    if (!autostartOn) {
        driver->answer(ModalDriver::ok());
        startButton->click();
    }

    QCOMPARE(driver->seen.size(), int(chooseRom) + int(chooseBios) + 1);
    const SeenModal box = driver->seen.last();
    QVERIFY(box.answered);
    QCOMPARE(box.className, QStringLiteral("QMessageBox"));
    QCOMPARE(box.title, QStringLiteral("Error"));
    QCOMPARE(box.text, message.contains(QLatin1String("%1")) ? message.arg(romPath) : message);
    QString because = reason;
    if (!because.isEmpty())
        because = because.arg(QDir::toNativeSeparators(QDir(folder->path()).canonicalPath()));
    if (because.contains(QLatin1String("%2"))) {
        // The system's words as Qt gives them ("execv: " or "Child process set up failed:
        // execve: " before them, by version), which name the cause: the interpreter is missing.
        const QString systemReason = process->errorString();
        QVERIFY2(systemReason.endsWith(QStringLiteral(": ") + qt_error_string(ENOENT)),
            qPrintable(systemReason));
        because = because.arg(systemReason);
    }
    QCOMPARE(box.informativeText, because);
    QCOMPARE(box.icon, int(QMessageBox::Critical));
    QCOMPARE(box.buttons, int(QMessageBox::Ok));
    QCOMPARE(box.parent, window);
    QVERIFY(box.windowModal);

    QCOMPARE(
        romLabel->text(), chooseRom ? QStringLiteral("game.rom") : QStringLiteral("No ROM loaded"));
    QCOMPARE(biosLabel->text(),
        chooseBios ? QStringLiteral("bios.bin") : QStringLiteral("Using default BIOS"));
    QStringList built;
    if (chooseRom) {
        built << romPath;
        if (chooseBios)
            built << biosPath;
    }
    QCOMPARE(process->program(), chooseRom ? QStringLiteral("./vexlun2") : QString());
    QCOMPARE(process->arguments(), built);
    QVERIFY(window->isVisible());
    QCOMPARE(folder->launchCount(), 0);

    // The launcher carries on: with the emulator in place, the same choice starts.
    if (!chooseRom)
        return;
    QDir().rmdir(vexlun2);
    QVERIFY(folder->installEmulator());
    startButton->click();
    QCOMPARE(folder->nextLaunch().argv, QStringList {QStringLiteral("./vexlun2")} + built);
}

void tst_Launch::dialogs_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("filters");

    QTest::newRow("ROM") << "romButton"
                         << "Load a ROM"
                         << "ROM files (*.rom *.bin);;All files (*.*)";
    QTest::newRow("BIOS") << "biosButton"
                          << "Load a BIOS"
                          << "BIOS files (*.rom *.bin);;All files (*.*)";
}

void tst_Launch::dialogs()
{
    QFETCH(QString, button);
    QFETCH(QString, title);
    QFETCH(QString, filters);

    QString directory, selectedFilter;
    QFileDialog::FileMode mode = QFileDialog::AnyFile;
    bool resolvesLinks = false;
    driver->answer([&](QWidget *widget) {
        auto *dialog = qobject_cast<QFileDialog *>(widget);
        if (!dialog)
            return false;
        directory = dialog->directory().absolutePath();
        selectedFilter = dialog->selectedNameFilter();
        mode = dialog->fileMode();
        resolvesLinks = !dialog->testOption(QFileDialog::DontResolveSymlinks);
        dialog->reject();
        return true;
    });
    window->findChild<QPushButton *>(button)->click();

    QCOMPARE(driver->seen.size(), 1);
    const SeenModal &seen = driver->seen.first();
    QVERIFY(seen.answered);
    QCOMPARE(seen.className, QStringLiteral("QFileDialog"));
    QCOMPARE(seen.objectName, QStringLiteral("dialog"));
    QCOMPARE(seen.title, title);
    QCOMPARE(seen.text, filters);
    QCOMPARE(seen.parent, window);
    QVERIFY(seen.windowModal);
    QCOMPARE(directory, QDir(folder->path()).canonicalPath());
    QCOMPARE(selectedFilter, filters.section(QStringLiteral(";;"), 0, 0));
    QCOMPARE(mode, QFileDialog::ExistingFile);
    QVERIFY(resolvesLinks);
}

void tst_Launch::cancel()
{
    autostartBox->setChecked(false);
    driver->answer(ModalDriver::cancel());
    romButton->click();
    QCOMPARE(romLabel->text(), QStringLiteral("No ROM loaded"));

    const QString romPath = folder->makeFile(QStringLiteral("first.rom"));
    const QString biosPath = folder->makeFile(QStringLiteral("first.bin"));
    choose(romButton, romPath);
    choose(biosButton, biosPath);
    autostartBox->setChecked(true);
    driver->answer(ModalDriver::cancel());
    romButton->click();
    driver->answer(ModalDriver::cancel());
    biosButton->click();

    QCOMPARE(driver->seen.size(), 5);
    QCOMPARE(romLabel->text(), QStringLiteral("first.rom"));
    QCOMPARE(biosLabel->text(), QStringLiteral("first.bin"));
    QCOMPARE(process->program(), QString()); // nothing was started
    QTest::qWait(100);
    QCOMPARE(folder->launchCount(), 0);

    startButton->click();
    QCOMPARE(
        folder->nextLaunch().argv, QStringList({QStringLiteral("./vexlun2"), romPath, biosPath}));
}

void tst_Launch::autostart_data()
{
    QTest::addColumn<bool>("checked");
    QTest::newRow("ticked") << true;
    QTest::newRow("cleared") << false;
}

void tst_Launch::autostart()
{
    QFETCH(bool, checked);

    QVERIFY(autostartBox->isChecked()); // as the window starts
    autostartBox->setChecked(checked);
    const QString romPath = folder->makeFile(QStringLiteral("game.rom"));
    choose(romButton, romPath);

    QCOMPARE(romLabel->text(), QStringLiteral("game.rom"));
    if (checked) {
        QCOMPARE(folder->nextLaunch().argv, QStringList({QStringLiteral("./vexlun2"), romPath}));
    } else {
        QCOMPARE(process->program(), QString());
        QTest::qWait(100);
        QCOMPARE(folder->launchCount(), 0);
    }
    QCOMPARE(driver->seen.size(), 1);
}

void tst_Launch::sameRomTwiceWhileRunning()
{
    QVERIFY(!folder->makeFile(QStringLiteral("hold")).isEmpty());
    const QString romPath = folder->makeFile(QStringLiteral("game.rom"));
    choose(romButton, romPath);
    const Launch first = folder->nextLaunch();
    choose(romButton, romPath);
    const Launch second = folder->nextLaunch();

    QCOMPARE(first.argv, QStringList({QStringLiteral("./vexlun2"), romPath}));
    QCOMPARE(second.argv, first.argv);
    QVERIFY(first.pid != second.pid);
    QCOMPARE(kill(pid_t(first.pid), 0), 0); // the first is still running
    QCOMPARE(driver->seen.size(), 2);
}

void tst_Launch::biosIsUsedFromTheNextStart()
{
    const QString romPath = folder->makeFile(QStringLiteral("game.rom"));
    const QString biosPath = folder->makeFile(QStringLiteral("bios.bin"));
    choose(romButton, romPath);
    QCOMPARE(folder->nextLaunch().argv, QStringList({QStringLiteral("./vexlun2"), romPath}));

    choose(biosButton, biosPath);
    QCOMPARE(biosLabel->text(), QStringLiteral("bios.bin"));
    QTest::qWait(100);
    QCOMPARE(folder->launchCount(), 1);

    startButton->click();
    QCOMPARE(
        folder->nextLaunch().argv, QStringList({QStringLiteral("./vexlun2"), romPath, biosPath}));
}

class CountingWindow : public Kovrane_v2_0
{
public:
    int starts = 0;
    void startButton_clicked() override
    {
        ++starts;
        Kovrane_v2_0::startButton_clicked();
    }
};

void tst_Launch::autostartCallsTheVirtualSlot()
{
    CountingWindow counting;
    const QString romPath = folder->makeFile(QStringLiteral("game.rom"));
    choose(counting.findChild<QPushButton *>(QStringLiteral("romButton")), romPath);
    QCOMPARE(counting.starts, 1);
    QCOMPARE(folder->nextLaunch().argv, QStringList({QStringLiteral("./vexlun2"), romPath}));
}

void tst_Launch::languageChangeKeepsChoices()
{
    autostartBox->setChecked(false);
    const QString romPath = folder->makeFile(QStringLiteral("game.rom"));
    const QString biosPath = folder->makeFile(QStringLiteral("bios.bin"));
    choose(romButton, romPath);
    choose(biosButton, biosPath);
    QVERIFY(QMetaObject::invokeMethod(window, "languageChange"));

    QCOMPARE(romLabel->text(), QStringLiteral("No ROM loaded"));
    QCOMPARE(biosLabel->text(), QStringLiteral("Using default BIOS"));
    QVERIFY(!autostartBox->isChecked());
    startButton->click();
    QCOMPARE(
        folder->nextLaunch().argv, QStringList({QStringLiteral("./vexlun2"), romPath, biosPath}));
}

void tst_Launch::descriptors()
{
    // A file the launcher has open stands for all that it opens itself.
    QFile open(folder->makeFile(QStringLiteral("open.txt")));
    QVERIFY(open.open(QIODevice::ReadOnly));
    const QString romPath = folder->makeFile(QStringLiteral("game.rom"));
    choose(romButton, romPath);
    const Launch launch = folder->nextLaunch();
    QVERIFY(!launch.descriptors.isEmpty());

    QStringList leaked;
    for (const QString &descriptor : launch.descriptors) {
        if (!inheritedDescriptors.contains(descriptor.section(QLatin1Char('\t'), 0, 0).toInt()))
            leaked << descriptor;
    }
    QVERIFY2(leaked.isEmpty(), qPrintable(leaked.join(QStringLiteral(", "))));
}

QTEST_MAIN(tst_Launch)
#include "tst_launch.moc"
