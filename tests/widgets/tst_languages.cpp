// SPDX-FileCopyrightText: The Kovrane developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The shipped translations: each complete and consistent with the
// English texts, each text fitting its control, and each chosen from the
// environment's locale as the launcher starts (in a probe program started
// with LANG and the like set, on locales made for the test with localedef).
#include <algorithm>
#include <memory>
#include <vector>

#include <QApplication>
#include <QDir>
#include <QFontDatabase>
#include <QFontInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QKeySequence>
#include <QLibraryInfo>
#include <QLocale>
#include <QMap>
#include <QProcess>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QStyle>
#include <QStyleFactory>
#include <QTemporaryDir>
#include <QTest>
#include <QTranslator>

#include "kovrane_v2_0.h"
#include "qtwarnings.h"
#include "textfit.h"
#include "windowtexts.h"

static QStringList shippedLanguages()
{
    return QStringLiteral(LANGUAGES).split(u',');
}

// The translations a language's launcher uses: its own, and Qt's as the
// system has them. Texts they do not hold stay as they are.
struct Translations
{
    QTranslator own;
    QTranslator qt;
    bool load(const QString &language)
    {
        return own.load(QStringLiteral(":/i18n/kovrane_") + language)
            && qt.load(QLocale(language), QStringLiteral("qtbase"), QStringLiteral("_"),
                QLibraryInfo::path(QLibraryInfo::TranslationsPath));
    }
    QString operator()(
        const char *context, const QString &source, const char *disambiguation = nullptr) const
    {
        for (const QTranslator *translator : {&own, &qt}) {
            const QString text
                = translator->translate(context, source.toUtf8().constData(), disambiguation);
            if (!text.isEmpty())
                return text;
        }
        return source;
    }
};

// Makes every text of the window's four times as long, as a translation far
// too long would.
class Overlong final : public QTranslator
{
public:
    QString translate(const char *context, const char *source, const char *, int) const override
    {
        const QString text = QString::fromUtf8(source);
        return qstrcmp(context, "Kovrane_v2_0") != 0 || text.startsWith(QLatin1String("Alt+"))
            ? QString()
            : QStringList(4, text).join(u' ');
    }
    bool isEmpty() const override { return false; }
};

class tst_Languages final : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();

    void shipped_data();
    void shipped();
    void fits_data();
    void fits();
    void systemLanguage_data();
    void systemLanguage();

private:
    bool makeLocales();

    QTemporaryDir scratch;
};

void tst_Languages::initTestCase()
{
    QVERIFY(scratch.isValid());
}

void tst_Languages::init()
{
    failOnUnexpectedWarnings();
}

// Each shipped translation holds every text of the template, finished, with
// what the program fills in or relies on kept: the placeholders, the file
// patterns, the line breaks, a trailing space. Each control's shortcut is the
// Alt key of its text's marked letter, and no two controls share one.
void tst_Languages::shipped_data()
{
    QTest::addColumn<QString>("language");
    for (const QString &language : shippedLanguages())
        QTest::newRow(qPrintable(language)) << language;
}

void tst_Languages::shipped()
{
    QFETCH(QString, language);

    const QList<Message> shippedTemplate = readTs(QStringLiteral(TRANSLATION_TEMPLATE));
    const QList<Message> messages
        = readTs(QStringLiteral(TRANSLATIONS_DIR "/kovrane_%1.ts").arg(language));
    QVERIFY2(!messages.isEmpty(), "no translation file, or one that cannot be read");
    QCOMPARE(messages.size(), shippedTemplate.size());
    auto find = [&](const char *source, const char *comment = "") {
        for (const Message &message : messages)
            if (message.source == QLatin1String(source)
                && message.comment == QLatin1String(comment))
                return message.translation;
        return QString();
    };
    static const QRegularExpression placeholder(QStringLiteral("%\\d"));
    static const QRegularExpression pattern(QStringLiteral("\\(\\*[^)]*\\)"));
    auto all = [](const QRegularExpression &expression, const QString &text) {
        QStringList found;
        for (const QRegularExpressionMatch &match : expression.globalMatch(text))
            found << match.captured();
        found.sort();
        return found;
    };
    for (const Message &message : shippedTemplate) {
        const auto translated = std::find(messages.cbegin(), messages.cend(), message);
        QVERIFY2(translated != messages.cend(),
            qPrintable(QStringLiteral("missing: ") + message.source));
        const QString &text = translated->translation;
        const QString what = message.source + QStringLiteral(" -> ") + text;
        QVERIFY2(translated->type.isEmpty() && !text.isEmpty(), qPrintable(what));
        QVERIFY2(all(placeholder, text) == all(placeholder, message.source), qPrintable(what));
        QVERIFY2(all(pattern, text) == all(pattern, message.source), qPrintable(what));
        QVERIFY2(text.count(u'\n') == message.source.count(u'\n'), qPrintable(what));
        QVERIFY2(text.endsWith(u' ') == message.source.endsWith(u' '), qPrintable(what));
    }

    QList<QKeySequence> taken;
    for (const Control &control : controls) {
        if (!*control.shortcut)
            continue;
        const QString text = find(control.text);
        const QString shortcutText = find(control.shortcut, control.shortcutName);
        const QKeySequence shortcut(shortcutText, QKeySequence::PortableText);
        const QString what = text + QStringLiteral(", ") + shortcutText;
        QVERIFY2(text.count(u'&') == 1, qPrintable(what));
        QVERIFY2(!shortcut.isEmpty() && shortcut == QKeySequence::mnemonic(text), qPrintable(what));
        QVERIFY2(!taken.contains(shortcut), qPrintable(what + QStringLiteral(" is taken")));
        taken << shortcut;
    }

    QTranslator embedded;
    QVERIFY(embedded.load(QStringLiteral(":/i18n/kovrane_") + language));
    QCOMPARE(embedded.language(), language);
}

// The script a language is written in, as the font database names it.
static QFontDatabase::WritingSystem writingSystem(const QString &language)
{
    switch (QLocale(language).script()) {
    case QLocale::CyrillicScript:
        return QFontDatabase::Cyrillic;
    case QLocale::JapaneseScript:
        return QFontDatabase::Japanese;
    case QLocale::SimplifiedHanScript:
        return QFontDatabase::SimplifiedChinese;
    default:
        return QFontDatabase::Latin;
    }
}

// The desktops' default fonts, as their platform themes hand them to Qt:
// Qt's own "Sans Serif" 9 pt on a bare X server (12 px, the size the window's
// geometry is made for), which is DejaVu Sans or, where fonts-noto-core is
// installed, Noto Sans; GTK's "Sans 10", which Qt's GTK theme takes on GNOME,
// Xfce, Cinnamon and MATE when the desktop names no font (13 px); GNOME's
// Cantarell 11 pt (15 px) and KDE Plasma's Noto Sans 10 pt (13 px), on
// Plasma 6 with its Breeze style, whose buttons ask for wider margins than
// Fusion's (Debian 12 has Breeze for Qt 5 only, and Plasma 5 leaves Qt 6
// programs Fusion).
struct DesktopFont
{
    const char *desktop;
    const char *family;
    int pointSize;
    const char *style; // empty: Qt's default
};
static const DesktopFont desktopFonts[] = {
    {"Qt", "DejaVu Sans", 9, ""},
    {"Qt", "Noto Sans", 9, ""},
    {"GTK", "DejaVu Sans", 10, ""},
    {"GNOME", "Cantarell", 11, ""},
    {"KDE", "Noto Sans", 10, ""},
    {"KDE", "Noto Sans", 10, "Breeze"},
};

// Each text must fit the control it is on (see textfit.h), here in each
// desktop's font, given to the application as a platform theme gives it,
// and each language's fonts for its script. The window keeps its size at
// Qt's 12 px font and grows with a larger one. A translation four times as
// long as English fits nowhere, which shows that the measure can fail.
void tst_Languages::fits_data()
{
    QTest::addColumn<QString>("family");
    QTest::addColumn<int>("pointSize");
    QTest::addColumn<QString>("language"); // empty: English
    QTest::addColumn<bool>("overlong");
    QTest::addColumn<QString>("style"); // empty: Qt's default
    for (const DesktopFont &font : desktopFonts) {
        const QString name
            = QStringLiteral("%1 %2 %3 pt%4, ")
                  .arg(QLatin1String(font.desktop), QLatin1String(font.family))
                  .arg(font.pointSize)
                  .arg(*font.style ? QLatin1String(" ") + QLatin1String(font.style) : QString());
        auto row = [&](const QString &language, bool overlong, const char *what) {
            QTest::newRow(qPrintable(name + QLatin1String(what)))
                << QString::fromLatin1(font.family) << font.pointSize << language << overlong
                << QString::fromLatin1(font.style);
        };
        row(QString(), false, "English");
        for (const QString &language : shippedLanguages())
            row(language, false, qPrintable(language));
        row(QString(), true, "four times as long as English");
    }
}

void tst_Languages::fits()
{
    QFETCH(QString, family);
    QFETCH(int, pointSize);
    QFETCH(QString, language);
    QFETCH(bool, overlong);
    QFETCH(QString, style);

    if (!style.isEmpty() && !QStyleFactory::keys().contains(style, Qt::CaseInsensitive))
        QSKIP("the style is not installed for Qt 6");
    const auto restoreStyle = qScopeGuard([previous = QApplication::style()->name()] {
        if (QApplication::style()->name() != previous)
            QApplication::setStyle(previous);
    });
    if (!style.isEmpty())
        QApplication::setStyle(style);

    Translations translations;
    Overlong twice;
    if (!language.isEmpty()) {
        QVERIFY(translations.load(language));
        QVERIFY2(!QFontDatabase::families(writingSystem(language)).isEmpty(),
            "no font for the language's script is installed");
        QVERIFY(QCoreApplication::installTranslator(&translations.own));
    } else if (overlong) {
        QVERIFY(QCoreApplication::installTranslator(&twice));
    }
    const QFont desktopFont(family, pointSize);
    const QFontInfo real(desktopFont);
    QVERIFY2(real.family() == family, qPrintable(family + QStringLiteral(" is not installed")));
    const auto restoreFont
        = qScopeGuard([previous = QApplication::font()] { QApplication::setFont(previous); });
    QApplication::setFont(desktopFont);
    Kovrane_v2_0 shown;
    QCoreApplication::removeTranslator(&translations.own);
    QCoreApplication::removeTranslator(&twice);
    shown.show();
    QVERIFY(QTest::qWaitForWindowExposed(&shown));
    QCOMPARE(QFontInfo(shown.font()).pixelSize(), real.pixelSize());
    const qreal scale = std::max(1.0, real.pixelSize() / 12.0);
    QCOMPARE(shown.size(), QSize(qRound(330 * scale), qRound(500 * scale)));

    const TextFit fit = textFit(&shown);
    QCOMPARE(fit.checked, 8);
    QVERIFY2(overlong ? fit.unfit.size() == fit.checked : fit.unfit.isEmpty(),
        qPrintable(fit.unfit.join(QStringLiteral("; "))));
}

// The locales the table below starts the probe in, made with localedef
// into the scratch folder, for LOCPATH: C and C.UTF-8 come with the C library.
bool tst_Languages::makeLocales()
{
    QStringList names {QStringLiteral("de_AT"), QStringLiteral("pt_PT"), QStringLiteral("en_US")};
    for (const QString &language : shippedLanguages())
        names << QLocale(language).name();
    QDir().mkpath(scratch.filePath(QStringLiteral("locales")));
    std::vector<std::unique_ptr<QProcess>> runs;
    for (const QString &name : std::as_const(names)) {
        runs.push_back(std::make_unique<QProcess>());
        runs.back()->setProcessChannelMode(QProcess::MergedChannels);
        runs.back()->start(QStringLiteral("localedef"),
            {QStringLiteral("-i"), name, QStringLiteral("-f"), QStringLiteral("UTF-8"),
                scratch.filePath(QStringLiteral("locales/") + name + QStringLiteral(".UTF-8"))});
    }
    bool made = true;
    for (auto &run : runs) {
        if (!run->waitForFinished(120000) || run->exitStatus() != QProcess::NormalExit
            || run->exitCode() != 0) {
            qWarning("localedef %s failed (is Debian's locales package installed?): %s",
                qPrintable(run->arguments().value(1)), run->readAll().constData());
            made = false;
        }
    }
    return made;
}

// The launcher's start-up in a locale given by the environment: its texts
// and Qt's are those of the language expected, or English, byte for byte.
void tst_Languages::systemLanguage_data()
{
    QTest::addColumn<QStringList>("environment");
    QTest::addColumn<QString>("language"); // empty: English

    for (const QString &language : shippedLanguages()) {
        const QString lang
            = QStringLiteral("LANG=") + QLocale(language).name() + QStringLiteral(".UTF-8");
        QTest::newRow(qPrintable(lang)) << QStringList {lang} << language;
    }
    QTest::newRow("LC_ALL over LANG")
        << QStringList {"LANG=de_DE.UTF-8", "LC_ALL=ja_JP.UTF-8"} << "ja";
    QTest::newRow("LC_MESSAGES over LANG")
        << QStringList {"LANG=de_DE.UTF-8", "LC_MESSAGES=fr_FR.UTF-8"} << "fr";
    QTest::newRow("LANGUAGE's first") << QStringList {"LANG=de_DE.UTF-8", "LANGUAGE=ru:de"} << "ru";
    QTest::newRow("LANGUAGE's next with a translation")
        << QStringList {"LANG=de_DE.UTF-8", "LANGUAGE=eo:pl"} << "pl";
    QTest::newRow("de_AT: German") << QStringList {"LANG=de_AT.UTF-8"} << "de";
    QTest::newRow("pt_PT: no Portuguese but Brazil's, so English")
        << QStringList {"LANG=pt_PT.UTF-8"} << "";
    QTest::newRow("en_US") << QStringList {"LANG=en_US.UTF-8"} << "";
    QTest::newRow("C.UTF-8") << QStringList {"LANG=C.UTF-8"} << "";
    QTest::newRow("C") << QStringList {"LANG=C"} << "";
    QTest::newRow("LC_ALL=POSIX over LANG")
        << QStringList {"LANG=de_DE.UTF-8", "LC_ALL=POSIX"} << "";
    QTest::newRow("LANGUAGE in the C locale") << QStringList {"LC_ALL=C", "LANGUAGE=de"} << "";
    // The C library's gettext heeds LANGUAGE in C.UTF-8, which is not "C".
    QTest::newRow("LANGUAGE in C.UTF-8") << QStringList {"LANG=C.UTF-8", "LANGUAGE=de"} << "de";
    QTest::newRow("nothing set") << QStringList {} << "";
}

void tst_Languages::systemLanguage()
{
    QFETCH(QStringList, environment);
    QFETCH(QString, language);

    static const bool localesMade = makeLocales();
    QVERIFY2(localesMade, "the test's locales could not be made");
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const QString &name : env.keys())
        if (name == QLatin1String("LANG") || name == QLatin1String("LANGUAGE")
            || name.startsWith(QLatin1String("LC_")))
            env.remove(name);
    env.insert(QStringLiteral("LOCPATH"), scratch.filePath(QStringLiteral("locales")));
    for (const QString &assignment : std::as_const(environment))
        env.insert(assignment.section(u'=', 0, 0), assignment.section(u'=', 1));
    QProcess probe;
    probe.setProcessEnvironment(env);
    probe.start(QStringLiteral(LANGUAGE_PROBE), {folder.path()});
    QVERIFY(probe.waitForFinished(60000));
    // Besides the offscreen platform's notice, Qt 6.8 says in the C locale
    // (ASCII) that it takes C.UTF-8 instead, as it does in any program.
    static const QRegularExpression notices(
        QStringLiteral(
            "This plugin does not support propagateSizeHints\\(\\)\n"
            "|^Detected locale \"C\" with character encoding \"[^\"]*\", which is not UTF-8\\.\n"
            "(.+\n)*?for more information\\.\n"),
        QRegularExpression::MultilineOption);
    const QString errors = QString::fromLocal8Bit(probe.readAllStandardError()).remove(notices);
    QVERIFY2(probe.exitStatus() == QProcess::NormalExit && probe.exitCode() == 0,
        qPrintable(
            QStringLiteral("the probe ended with %1: %2").arg(probe.exitCode()).arg(errors)));
    QVERIFY2(errors.isEmpty(), qPrintable(errors));
    QJsonObject seen = QJsonDocument::fromJson(probe.readAllStandardOutput()).object();

    Translations tr;
    if (!language.isEmpty())
        QVERIFY(tr.load(language));
    const QString rom = QDir(folder.path()).filePath(QStringLiteral("game.rom"));
    const QString where = QDir::toNativeSeparators(folder.path());
    const char *own = "Kovrane_v2_0";
    QMap<QString, QString> expected;
    for (const Control &control : controls) {
        if (!qstrcmp(control.object, "Kovrane_v2_0"))
            continue; // the caption, which start-up sets in every language
        expected[QLatin1String(control.object)] = tr(own, QLatin1String(control.text));
        if (*control.shortcut)
            expected[QLatin1String(control.object) + QStringLiteral(" shortcut")]
                = QKeySequence(tr(own, QLatin1String(control.shortcut), control.shortcutName))
                      .toString(QKeySequence::PortableText);
    }
    for (const char *box : {"about", "no rom", "failed"})
        expected[QLatin1String(box) + QStringLiteral(" button")] = tr("QPlatformTheme", "OK");
    expected["about title"] = tr(own, "About");
    expected["about text"] = tr(own, "Kovrane GUI V2.0\nWritten by the Kovrane developers.");
    expected["about reason"] = QString();
    expected["no rom title"] = tr(own, "Error");
    expected["no rom text"] = tr(own, "Please select a ROM file");
    expected["no rom reason"] = QString();
    expected["dialog title"] = tr(own, "Load a ROM");
    expected["dialog filters"] = tr(own, "ROM files (*.rom *.bin);;All files (*.*)");
    expected["dialog look in"] = tr("QFileDialog", "Look in:");
    expected["dialog open"] = tr("QFileDialog", "&Open");
    expected["dialog cancel"] = tr("QPlatformTheme", "Cancel");
    expected["failed title"] = tr(own, "Error");
    expected["failed text"] = tr(own, "Error launching ") + rom;
    expected["failed reason"] = tr(own,
        "There is no vexlun2 in %1: start the launcher from the folder that holds the emulator.")
                                    .arg(where);

    // The fonts a locale of the language gets may not be the C locale's.
    QCOMPARE(seen.take(QStringLiteral("controls measured")).toInt(), 8);
    QVERIFY2(seen.value(QStringLiteral("unfit")).toString().isEmpty(),
        qPrintable(seen.value(QStringLiteral("unfit")).toString()));
    seen.remove(QStringLiteral("unfit"));
    seen.remove(QStringLiteral("font")); // the desktop's, whatever the language
    seen.remove(QStringLiteral("style"));
    QCOMPARE(QStringList(seen.keys()), QStringList(expected.keys()));
    for (auto text = expected.cbegin(); text != expected.cend(); ++text) {
        const QString shown = seen.value(text.key()).toString();
        QVERIFY2(shown == text.value(),
            qPrintable(
                QStringLiteral("%1: \"%2\", not \"%3\"").arg(text.key(), shown, text.value())));
    }
    // The test's own idea of the language is not English unless it is meant to be.
    QCOMPARE(expected["startButton"] == QLatin1String("&Start"), language.isEmpty());
}

QTEST_MAIN(tst_Languages)
#include "tst_languages.moc"
