// SPDX-FileCopyrightText: The Kovrane developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Every text the window shows goes through the translation lookup under the
// window's own context. The test extracts the texts from the sources with
// lupdate, builds a translation that maps each one of the context
// "Kovrane_v2_0" to a marked copy, installs it and looks for the marks.
#include <algorithm>

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QKeySequence>
#include <QLabel>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QTranslator>
#include <QXmlStreamWriter>

#include "kovrane_v2_0.h"
#include "modaldriver.h"
#include "qtwarnings.h"
#include "windowtexts.h"

// A shortcut becomes another shortcut, so that the translated one can be told
// from the original when it is in use; any other text is bracketed.
static QString marked(const QString &source)
{
    // Parsing decides which kind of text this is. A text with commas can split into several key
    // combinations, and a lone letter such as "S" parses as a key without a modifier, so both
    // tests are needed to keep ordinary texts out of the shortcut branch. "Alt+S" becomes
    // "Ctrl+Alt+S".
    const QKeySequence shortcut(source, QKeySequence::PortableText);
    if (shortcut.count() == 1 && shortcut[0].keyboardModifiers() != Qt::NoModifier)
        return QStringLiteral("Ctrl+") + source;
    return QStringLiteral("\u27ea") + source + QStringLiteral("\u27eb");
}

// Returns false when the file cannot be opened or the XML writer reports an error. Messages of
// other contexts are left out, so a text the window looks up under a wrong context stays unmarked
// and fails the comparisons in texts() and boxesAndDialogs().
static bool writeMarkedTs(const QString &path, const QList<Message> &messages)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    QXmlStreamWriter xml(&file);
    xml.setAutoFormatting(true);
    xml.writeStartDocument();
    xml.writeDTD(QStringLiteral("<!DOCTYPE TS>"));
    xml.writeStartElement(QStringLiteral("TS"));
    xml.writeAttribute(QStringLiteral("version"), QStringLiteral("2.1"));
    xml.writeStartElement(QStringLiteral("context"));
    xml.writeTextElement(QStringLiteral("name"), QStringLiteral("Kovrane_v2_0"));
    for (const Message &message : messages) {
        if (message.context != QLatin1String("Kovrane_v2_0"))
            continue;
        xml.writeStartElement(QStringLiteral("message"));
        xml.writeTextElement(QStringLiteral("source"), message.source);
        // The comment is the disambiguation part of a message's key and tells apart two messages
        // that share a source text.
        if (!message.comment.isEmpty())
            xml.writeTextElement(QStringLiteral("comment"), message.comment);
        xml.writeTextElement(QStringLiteral("translation"), marked(message.source));
        xml.writeEndElement();
    }
    // Also closes the context and TS elements, which are still open here.
    xml.writeEndDocument();
    return !xml.hasError();
}

// Returns an empty string on success, otherwise a failure text ready for QVERIFY2.
static QString runTool(const QString &program, const QStringList &arguments)
{
    QProcess tool;
    // Merged, so that what the tool wrote to standard error is part of the failure text.
    tool.setProcessChannelMode(QProcess::MergedChannels);
    tool.start(program, arguments);
    // waitForFinished() is false both when the program could not be started and when it runs
    // longer than a minute. The exit code means something only after a normal exit, so the exit
    // status is tested first.
    if (!tool.waitForFinished(60000) || tool.exitStatus() != QProcess::NormalExit
        || tool.exitCode() != 0)
        return program + QStringLiteral(" failed: ") + QString::fromLocal8Bit(tool.readAll());
    return QString();
}

// The extracted messages and the loaded translator are made once in initTestCase() and shared by
// all tests. The window is made anew by init() and destroyed by cleanup() around each data row, so
// no row sees the state another left in it.
class tst_Translatable final : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void templateIsCurrent();
    void texts_data();
    void texts();
    void boxesAndDialogs_data();
    void boxesAndDialogs();

private:
    QTemporaryDir scratch;
    // Messages of all contexts, unmarked, as lupdate found them; the expected texts are derived
    // from these.
    QList<Message> extracted;
    QTranslator translator;
    Kovrane_v2_0 *window = nullptr;
    QString previousDir;
};

// Runs the chain from sources to extracted.ts, marked.ts, marked.qm and the translator. Each step
// reads the file of the one before, and a failure here makes Qt Test skip the test functions.
void tst_Translatable::initTestCase()
{
    // A desktop's platform theme may swap in a native dialog no test can drive.
    QApplication::setAttribute(Qt::AA_DontUseNativeDialogs);
    QVERIFY(scratch.isValid());
    const QString ts = scratch.filePath(QStringLiteral("extracted.ts"));
    const QString markedTs = scratch.filePath(QStringLiteral("marked.ts"));
    const QString qm = scratch.filePath(QStringLiteral("marked.qm"));

    QString failure = runTool(QStringLiteral(LUPDATE),
        {QStringLiteral("-silent"), QStringLiteral("-locations"), QStringLiteral("none"),
            QStringLiteral(MAINWINDOW_SOURCE_DIR), QStringLiteral("-ts"), ts});
    QVERIFY2(failure.isEmpty(), qPrintable(failure));
    extracted = readTs(ts);
    QVERIFY2(!extracted.isEmpty(), "lupdate found no texts");
    QVERIFY(writeMarkedTs(markedTs, extracted));
    failure = runTool(
        QStringLiteral(LRELEASE), {QStringLiteral("-silent"), markedTs, QStringLiteral("-qm"), qm});
    QVERIFY2(failure.isEmpty(), qPrintable(failure));
    QVERIFY(translator.load(qm));
}

void tst_Translatable::init()
{
    failOnUnexpectedWarnings();
    previousDir = QDir::currentPath();
    // The "cannot start" row expects the current folder in its message, so it has to be a known
    // one, and scratch holds no emulator.
    QVERIFY(QDir::setCurrent(scratch.path()));
    // Installed before the window is constructed, so that texts looked up in the constructor are
    // already marked.
    QVERIFY(QCoreApplication::installTranslator(&translator));
    window = new Kovrane_v2_0;
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window));
    // Called by name through the meta-object system, which returns false if the window has no such
    // invokable method. The tests therefore see the texts as they stand after a retranslation.
    QVERIFY(QMetaObject::invokeMethod(window, "languageChange"));
}

void tst_Translatable::cleanup()
{
    // The window goes first, since removing a translator sends language change events to the
    // widgets that are left.
    delete window;
    QCoreApplication::removeTranslator(&translator);
    QDir::setCurrent(previousDir);
}

// The template for translators holds exactly what lupdate finds now.
void tst_Translatable::templateIsCurrent()
{
    // Inclusion is checked both ways, so additions and removals are both reported, while order and
    // repeated entries make no difference.
    const QList<Message> shipped = readTs(QStringLiteral(TRANSLATION_TEMPLATE));
    QVERIFY2(!shipped.isEmpty(), "cannot read " TRANSLATION_TEMPLATE);
    for (const Message &message : std::as_const(extracted))
        QVERIFY2(shipped.contains(message),
            qPrintable(QStringLiteral("missing from the template: %1: %2")
                           .arg(message.context, message.source)));
    for (const Message &message : shipped)
        QVERIFY2(extracted.contains(message),
            qPrintable(QStringLiteral("no longer in the sources: %1: %2")
                           .arg(message.context, message.source)));
}

void tst_Translatable::texts_data()
{
    QTest::addColumn<QString>("object");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("shortcut"); // empty: the widget has none

    for (const Control &control : controls)
        QTest::newRow(control.object) << control.object << control.text << control.shortcut;
}

void tst_Translatable::texts()
{
    QFETCH(QString, object);
    QFETCH(QString, text);
    QFETCH(QString, shortcut);

    // findChild() searches only below the window, so the window's own name is compared separately.
    QWidget *widget
        = object == window->objectName() ? window : window->findChild<QWidget *>(object);
    QVERIFY(widget);
    if (widget == window) {
        QCOMPARE(window->windowTitle(), marked(text));
    } else if (auto *label = qobject_cast<QLabel *>(widget)) {
        QCOMPARE(label->text(), marked(text));
    } else {
        auto *button = qobject_cast<QAbstractButton *>(widget);
        QVERIFY(button);
        QCOMPARE(button->text(), marked(text));
        // Guards the next comparison: if marking left the shortcut equal, as an added Ctrl does
        // where there is one already, an untranslated shortcut would pass.
        QVERIFY(QKeySequence(marked(shortcut)) != QKeySequence(shortcut));
        QCOMPARE(button->shortcut(), QKeySequence(marked(shortcut)));
    }
}

void tst_Translatable::boxesAndDialogs_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<bool>("chooseRom"); // pick a ROM in the dialog; no emulator is there
    QTest::addColumn<QStringList>("titles"); // of the boxes and dialogs that come up, in order
    QTest::addColumn<QStringList>("texts"); // how each begins; a file dialog's are its filters
    QTest::addColumn<bool>("pathAppended"); // to the last text, after the translation
    QTest::addColumn<QString>("reason"); // how the last box's text under it begins, if it has one

    const QString romFilters = QStringLiteral("ROM files (*.rom *.bin);;All files (*.*)");
    QTest::newRow("About") << "aboutButton" << false << QStringList {"About"}
                           << QStringList {"Kovrane GUI V2.0\n"} << false << "";
    QTest::newRow("no ROM") << "startButton" << false << QStringList {"Error"}
                            << QStringList {"Please select a ROM file"} << false << "";
    QTest::newRow("ROM dialog") << "romButton" << false << QStringList {"Load a ROM"}
                                << QStringList {romFilters} << false << "";
    QTest::newRow("BIOS dialog") << "biosButton" << false << QStringList {"Load a BIOS"}
                                 << QStringList {"BIOS files (*.rom *.bin);;All files (*.*)"}
                                 << false << "";
    // Two modal windows come up in turn: the file dialog, answered with the ROM, then the error
    // box, whose text ends in the ROM's path.
    QTest::newRow("cannot start") << "romButton" << true << QStringList {"Load a ROM", "Error"}
                                  << QStringList {romFilters, "Error launching "} << true
                                  << "There is no vexlun2 in %1";
}

void tst_Translatable::boxesAndDialogs()
{
    QFETCH(QString, button);
    QFETCH(bool, chooseRom);
    QFETCH(QStringList, titles);
    QFETCH(QStringList, texts);
    QFETCH(bool, pathAppended);
    QFETCH(QString, reason);

    // An empty file is enough, as it only has to exist for the dialog to pick it.
    const QString rom = scratch.filePath(QStringLiteral("game.rom"));
    QFile romFile(rom);
    QVERIFY(romFile.open(QIODevice::WriteOnly));
    romFile.close();
    ModalDriver driver;
    if (chooseRom)
        driver.answer(ModalDriver::choose(rom));
    // Closes the only window of most rows, and the error box that follows the file dialog when a
    // ROM is chosen.
    driver.answer([](QWidget *widget) { return widget->close(); });
    window->findChild<QAbstractButton *>(button)->click();

    // Keeps the indexing below within bounds, and catches a box too many or too few.
    QCOMPARE(driver.seen.size(), titles.size());
    for (int i = 0; i < titles.size(); ++i) {
        QVERIFY(driver.seen[i].answered);
        QCOMPARE(driver.seen[i].title, marked(titles[i]));
        const QString path = pathAppended && i == titles.size() - 1 ? rom : QString();
        const QString &seen = driver.seen[i].text;
        // The row gives only the beginning; the whole source comes from the extracted messages.
        // With "Error launching " as the source, the box must show "⟪Error launching ⟫" followed
        // by the path, outside the brackets because it is added after translation.
        QVERIFY2(std::any_of(extracted.cbegin(), extracted.cend(),
                     [&](const Message &message) {
                         return message.source.startsWith(texts[i])
                             && seen == marked(message.source) + path;
                     }),
            qPrintable(seen));
    }
    const QString &seenReason = driver.seen.last().informativeText;
    const QString folder = QDir::toNativeSeparators(QDir::currentPath());
    // A row without a reason demands that the box has no such text. Otherwise the folder replaces
    // %1 after marking, since the lookup is made with the placeholder still in the source.
    QVERIFY2(reason.isEmpty() ? seenReason.isEmpty()
                              : std::any_of(extracted.cbegin(), extracted.cend(),
                                  [&](const Message &message) {
                                      return message.source.startsWith(reason)
                                          && seenReason == marked(message.source).arg(folder);
                                  }),
        qPrintable(seenReason));
}

QTEST_MAIN(tst_Translatable)
#include "tst_translatable.moc"
