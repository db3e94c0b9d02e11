// SPDX-FileCopyrightText: The Kovrane developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Files dropped on the window, as a file manager drops them: drag-enter,
// drag-move and drop events delivered to the window's native window, which
// hands them to the widget that takes drops there. A fake emulator in a
// scratch working directory records what an autostart gave it. Also the whole
// path of a chosen file in its label's tooltip and accessible description.
#include <QAccessible>
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QLabel>
#include <QMimeData>
#include <QProcess>
#include <QPushButton>
#include <QTest>
#include <QUrl>
#include <QWindow>

#include "emulatorfolder.h"
#include "kovrane_v2_0.h"
#include "modaldriver.h"
#include "qtwarnings.h"
#include "shownwindow.h"

// How the window answered each event of one drag.
struct Answers
{
    bool enter = false, move = false, drop = false;
    Qt::DropAction action = Qt::IgnoreAction; // the drop's, as the source is told it
};

class tst_Drop final : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void drops_data();
    void drops();
    void pathAsTheDialogGivesIt_data();
    void pathAsTheDialogGivesIt();
    void fullPath_data();
    void fullPath();

private:
    Answers dragAndDrop(const QPoint &at, const QMimeData &data,
        Qt::DropActions actions = Qt::CopyAction | Qt::MoveAction | Qt::LinkAction,
        Qt::KeyboardModifiers modifiers = Qt::NoModifier);

    EmulatorFolder *folder = nullptr;
    Kovrane_v2_0 *window = nullptr;
    QLabel *romLabel = nullptr, *biosLabel = nullptr;
};

void tst_Drop::initTestCase()
{
    // A desktop's platform theme may swap in a native dialog no test can drive.
    QApplication::setAttribute(Qt::AA_DontUseNativeDialogs);
}

void tst_Drop::init()
{
    failOnUnexpectedWarnings();
    folder = new EmulatorFolder;
    QVERIFY(folder->isValid());

    window = new Kovrane_v2_0;
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window));
    romLabel = window->findChild<QLabel *>(QStringLiteral("romLabel"));
    biosLabel = window->findChild<QLabel *>(QStringLiteral("biosLabel"));
}

void tst_Drop::cleanup()
{
    deleteShownWindow(window);
    delete folder;
}

// Drags the data onto a point of the window's central area, moves it a pixel
// and drops it there, as the platform delivers a drag from another program.
// The window must answer each event itself: each arrives refused.
Answers tst_Drop::dragAndDrop(const QPoint &at, const QMimeData &data, Qt::DropActions actions,
    Qt::KeyboardModifiers modifiers)
{
    const QPoint point = window->centralWidget()->mapTo(window, at);
    QWindow *native = window->windowHandle();
    Answers answers;
    QDragEnterEvent enter(point, actions, &data, Qt::LeftButton, modifiers);
    enter.ignore();
    QApplication::sendEvent(native, &enter);
    answers.enter = enter.isAccepted();
    QDragMoveEvent move(point + QPoint(1, 0), actions, &data, Qt::LeftButton, modifiers);
    move.ignore();
    QApplication::sendEvent(native, &move);
    answers.move = move.isAccepted();
    // Even after a refusal: a source may drop all the same.
    QDropEvent drop(point + QPoint(1, 0), actions, &data, Qt::LeftButton, modifiers);
    drop.ignore();
    QApplication::sendEvent(native, &drop);
    answers.drop = drop.isAccepted();
    answers.action = drop.dropAction();
    return answers;
}

// Points in the central area, on the widgets of the window.
static const QPoint onRomButton(50, 283), onRomLabel(200, 285), onPicture(165, 125),
    onStartButton(50, 403), besideStart(160, 403), onBiosButton(50, 353), onBiosLabel(200, 355),
    onBiosLabelsEnd(315, 355);

void tst_Drop::drops_data()
{
    QTest::addColumn<QPoint>("at");
    QTest::addColumn<QString>("payload");
    QTest::addColumn<bool>("autostart");
    QTest::addColumn<QString>("chosen"); // "ROM", "BIOS", or empty: refused

    QTest::newRow("ROM button, autostart on") << onRomButton << "file" << true << "ROM";
    QTest::newRow("ROM label, autostart on") << onRomLabel << "file" << true << "ROM";
    QTest::newRow("ROM label, autostart off") << onRomLabel << "file" << false << "ROM";
    QTest::newRow("ROM label, Shift held for a move")
        << onRomLabel << "file, Shift" << false << "ROM";
    QTest::newRow("picture, autostart on") << onPicture << "file" << true << "ROM";
    QTest::newRow("picture, autostart off") << onPicture << "file" << false << "ROM";
    QTest::newRow("Start button") << onStartButton << "file" << true << "ROM";
    QTest::newRow("between the controls") << besideStart << "file" << true << "ROM";
    QTest::newRow("BIOS button, autostart on") << onBiosButton << "file" << true << "BIOS";
    QTest::newRow("BIOS label, autostart off") << onBiosLabel << "file" << false << "BIOS";
    QTest::newRow("BIOS label, past the ROM label's end")
        << onBiosLabelsEnd << "file" << true << "BIOS";
    QTest::newRow("a folder") << onPicture << "folder" << true << "";
    QTest::newRow("a folder on the BIOS button") << onBiosButton << "folder" << false << "";
    QTest::newRow("two files") << onPicture << "two files" << true << "";
    QTest::newRow("a remote URL") << onRomLabel << "remote" << true << "";
    QTest::newRow("text") << onPicture << "text" << true << "";
    QTest::newRow("a file that is gone") << onPicture << "gone" << true << "";
    QTest::newRow("only as a move") << onPicture << "move only" << true << "";
}

void tst_Drop::drops()
{
    QFETCH(QPoint, at);
    QFETCH(QString, payload);
    QFETCH(bool, autostart);
    QFETCH(QString, chosen);

    const QString path = folder->makeFile(QStringLiteral("game.rom"));
    QVERIFY(!path.isEmpty());
    QMimeData data;
    Qt::DropActions actions = Qt::CopyAction | Qt::MoveAction | Qt::LinkAction;
    Qt::KeyboardModifiers modifiers = Qt::NoModifier;
    if (payload.startsWith(QLatin1String("file"))) {
        data.setUrls({QUrl::fromLocalFile(path)});
        if (payload.endsWith(QLatin1String("Shift")))
            modifiers = Qt::ShiftModifier;
    } else if (payload == QLatin1String("folder")) {
        QVERIFY(QDir().mkdir(QStringLiteral("roms.rom")));
        data.setUrls({QUrl::fromLocalFile(QDir(folder->path()).filePath("roms.rom"))});
    } else if (payload == QLatin1String("two files")) {
        data.setUrls(
            {QUrl::fromLocalFile(path), QUrl::fromLocalFile(folder->makeFile("other.rom"))});
    } else if (payload == QLatin1String("remote")) {
        data.setUrls({QUrl(QStringLiteral("https://example.org/game.rom"))});
    } else if (payload == QLatin1String("text")) {
        data.setText(path);
    } else if (payload == QLatin1String("gone")) {
        data.setUrls({QUrl::fromLocalFile(QDir(folder->path()).filePath("gone.rom"))});
    } else if (payload == QLatin1String("move only")) {
        data.setUrls({QUrl::fromLocalFile(path)});
        actions = Qt::MoveAction;
    }
    auto *autostartBox = window->findChild<QCheckBox *>(QStringLiteral("autostartCheckBox"));
    autostartBox->setChecked(autostart);
    ModalDriver driver; // nothing may come up

    const Answers answers = dragAndDrop(at, data, actions, modifiers);
    const bool accepted = !chosen.isEmpty();
    QCOMPARE(answers.enter, accepted);
    QCOMPARE(answers.move, accepted);
    QCOMPARE(answers.drop, accepted);
    if (accepted) // the source keeps its file
        QCOMPARE(answers.action, Qt::CopyAction);

    QLabel *label = chosen == QLatin1String("BIOS") ? biosLabel : romLabel;
    QLabel *other = label == romLabel ? biosLabel : romLabel;
    if (accepted)
        QTRY_COMPARE(label->text(), QStringLiteral("game.rom"));
    const bool launches = chosen == QLatin1String("ROM") && autostart;
    if (launches) {
        QCOMPARE(folder->nextLaunch().argv, QStringList({QStringLiteral("./vexlun2"), path}));
    } else {
        QTest::qWait(100);
        QCOMPARE(folder->launchCount(), 0);
    }
    if (!accepted)
        QCOMPARE(label->text(), QStringLiteral("No ROM loaded"));
    QCOMPARE(other->text(),
        other == romLabel ? QStringLiteral("No ROM loaded") : QStringLiteral("Using default BIOS"));
    QCOMPARE(other->toolTip(), QString());
    QCOMPARE(driver.seen.size(), 0);

    // What was chosen is what Start uses.
    auto *process = window->findChild<QProcess *>(QStringLiteral("process"));
    QCOMPARE(process->program(), launches ? QStringLiteral("./vexlun2") : QString());
    driver.answer(ModalDriver::ok());
    window->findChild<QPushButton *>(QStringLiteral("startButton"))->click();
    if (chosen == QLatin1String("ROM")) {
        QCOMPARE(folder->nextLaunch().argv, QStringList({QStringLiteral("./vexlun2"), path}));
    } else {
        QCOMPARE(driver.seen.size(), 1);
        QCOMPARE(driver.seen.first().text, QStringLiteral("Please select a ROM file"));
    }
}

void tst_Drop::pathAsTheDialogGivesIt_data()
{
    QTest::addColumn<QString>("file"); // made in the scratch folder
    QTest::addColumn<QString>("picked"); // as the user reaches it in the dialog
    QTest::addColumn<QString>("dropped"); // as the file manager names it in the drag

    QTest::newRow("plain") << "game.rom"
                           << "game.rom"
                           << "game.rom";
    QTest::newRow("spaces and non-ASCII") << "my gäme (Rev 1) ゲーム.rom"
                                          << "my gäme (Rev 1) ゲーム.rom"
                                          << "my gäme (Rev 1) ゲーム.rom";
    QTest::newRow("percent and hash") << "100% #1.rom"
                                      << "100% #1.rom"
                                      << "100% #1.rom";
    QTest::newRow("symbolic link") << "game.rom"
                                   << "link.rom"
                                   << "link.rom";
    QTest::newRow("in a linked folder") << "real/game.rom"
                                        << "linked/game.rom"
                                        << "linked/game.rom";
    QTest::newRow("dot segments") << "sub/game.rom"
                                  << "sub/game.rom"
                                  << "sub/./../sub//game.rom";
}

void tst_Drop::pathAsTheDialogGivesIt()
{
    QFETCH(QString, file);
    QFETCH(QString, picked);
    QFETCH(QString, dropped);

    const QDir here(folder->path());
    if (file.contains(QLatin1Char('/')))
        QVERIFY(here.mkpath(file.section(QLatin1Char('/'), 0, 0)));
    QVERIFY(!folder->makeFile(file).isEmpty());
    QFile::link(QStringLiteral("game.rom"), here.filePath(QStringLiteral("link.rom")));
    QFile::link(QStringLiteral("real"), here.filePath(QStringLiteral("linked")));

    ModalDriver driver;
    driver.answer(ModalDriver::choose(here.filePath(picked)));
    window->findChild<QPushButton *>(QStringLiteral("romButton"))->click();
    QVERIFY(driver.seen.size() == 1 && driver.seen.first().answered);
    const QStringList byDialog = folder->nextLaunch().argv;
    QCOMPARE(byDialog.size(), 2);

    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(here.path() + QLatin1Char('/') + dropped)});
    QVERIFY(dragAndDrop(onPicture, data).drop);
    QCOMPARE(folder->nextLaunch().argv, byDialog);
}

void tst_Drop::fullPath_data()
{
    QTest::addColumn<QString>("label");
    QTest::addColumn<bool>("byDrop"); // or through the dialog
    QTest::addColumn<QString>("name");

    QString longName = QStringLiteral("Title - Subtitle (Region) (Languages) (Rev 1) ");
    longName += QString(200 - longName.size() - 4, QLatin1Char('x')) + QStringLiteral(".rom");
    QCOMPARE(longName.size(), 200);
    for (const char *label : {"romLabel", "biosLabel"}) {
        for (bool byDrop : {false, true}) {
            const QByteArray how = QByteArray(label) + (byDrop ? ", dropped" : ", by dialog");
            QTest::newRow(how + ", short name") << label << byDrop << "game.rom";
            QTest::newRow(how + ", 200 characters") << label << byDrop << longName;
        }
    }
}

void tst_Drop::fullPath()
{
    QFETCH(QString, label);
    QFETCH(bool, byDrop);
    QFETCH(QString, name);

    window->findChild<QCheckBox *>(QStringLiteral("autostartCheckBox"))->setChecked(false);
    auto *shown = window->findChild<QLabel *>(label);
    QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(shown);
    QCOMPARE(shown->toolTip(), QString());
    QCOMPARE(accessible->text(QAccessible::Description), QString());

    const QString path = folder->makeFile(name);
    QVERIFY2(!path.isEmpty(), "the file system takes no name of 200 characters");
    if (byDrop) {
        QMimeData data;
        data.setUrls({QUrl::fromLocalFile(path)});
        QVERIFY(
            dragAndDrop(label == QLatin1String("romLabel") ? onRomLabel : onBiosLabel, data).drop);
    } else {
        ModalDriver driver;
        driver.answer(ModalDriver::choose(path));
        const QString button = label == QLatin1String("romLabel") ? QStringLiteral("romButton")
                                                                  : QStringLiteral("biosButton");
        window->findChild<QPushButton *>(button)->click();
        QVERIFY(driver.seen.size() == 1 && driver.seen.first().answered);
    }

    QTRY_COMPARE(shown->text(), name);
    QCOMPARE(shown->toolTip(), path);
    QCOMPARE(shown->accessibleDescription(), path);
    QCOMPARE(accessible->text(QAccessible::Description), path);
    QCOMPARE(accessible->text(QAccessible::Name), name);
    QCOMPARE(shown->width(), label == QLatin1String("romLabel") ? 210 : 220);
    QLabel *other = shown == romLabel ? biosLabel : romLabel;
    QCOMPARE(other->toolTip(), QString());
    QCOMPARE(
        QAccessible::queryAccessibleInterface(other)->text(QAccessible::Description), QString());
}

QTEST_MAIN(tst_Drop)
#include "tst_drop.moc"
