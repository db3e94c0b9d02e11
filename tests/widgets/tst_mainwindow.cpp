// SPDX-FileCopyrightText: The Kovrane developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The window as it is built: its widgets, properties, slots, About and Exit;
// and as the program starts it (app/startwindow.cpp): its caption and the
// program's lifetime around it.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <iterator>
#include <vector>

#include <QApplication>
#include <QBuffer>
#include <QCheckBox>
#include <QFontInfo>
#include <QLabel>
#include <QMessageBox>
#include <QMetaMethod>
#include <QPainter>
#include <QProcess>
#include <QPushButton>
#include <QResource>
#include <QScopeGuard>
#include <QStatusBar>
#include <QTest>
#include <QWindow>

#include "header.xpm"
#include "kovrane_v2_0.h"
#include "modaldriver.h"
#include "picture.h"
#include "qtwarnings.h"
#include "startwindow.h"

class tst_MainWindow final : public QObject
{
    Q_OBJECT

private slots:
    void init() { failOnUnexpectedWarnings(); }

    void widgets_data();
    void widgets();
    void creationAndFocusOrder();
    void picture_data();
    void picture();
    void fastDecoding_data();
    void fastDecoding();
    void windowProperties();
    void sizeLimits_data();
    void sizeLimits();
    void scaledWithFont_data();
    void scaledWithFont();
    void slotTable();
    void about();
    void shortcuts_data();
    void shortcuts();
    void caption();
    void lifetime_data();
    void lifetime();
};

static const char *const controlNames[]
    = {"romButton", "biosButton", "startButton", "aboutButton", "autostartCheckBox", "exitButton"};

// The widgets as the window is made for Qt's default 12 px font.
struct WidgetRow
{
    const char *name;
    const char *className;
    QRect geometry;
    const char *text;
    const char *shortcut;
};
static const WidgetRow widgetTable[] = {
    {"pixmapLabel1", "QLabel", QRect(0, 0, 330, 250), "", ""},
    {"romButton", "QPushButton", QRect(10, 270, 80, 27), "Lo&ad ROM", "Alt+A"},
    {"biosButton", "QPushButton", QRect(10, 340, 80, 27), "Loa&d BIOS", "Alt+D"},
    {"startButton", "QPushButton", QRect(10, 390, 80, 27), "&Start", "Alt+S"},
    {"aboutButton", "QPushButton", QRect(230, 440, 80, 27), "&About", "Alt+A"},
    {"romLabel", "QLabel", QRect(100, 275, 210, 20), "No ROM loaded", ""},
    {"autostartCheckBox", "QCheckBox", QRect(10, 310, 230, 20),
        "A&utostart ROM file after loading it", "Alt+U"},
    {"biosLabel", "QLabel", QRect(100, 345, 220, 20), "Using default BIOS", ""},
    {"exitButton", "QPushButton", QRect(10, 440, 80, 27), "E&xit", "Alt+X"},
};

void tst_MainWindow::widgets_data()
{
    QTest::addColumn<QString>("className");
    QTest::addColumn<QRect>("geometry");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("shortcut");

    for (const WidgetRow &row : widgetTable)
        QTest::newRow(row.name) << row.className << row.geometry << row.text << row.shortcut;
}

void tst_MainWindow::widgets()
{
    QFETCH(QString, className);
    QFETCH(QRect, geometry);
    QFETCH(QString, text);
    QFETCH(QString, shortcut);

    Kovrane_v2_0 window;
    auto *widget = window.findChild<QWidget *>(QString::fromLatin1(QTest::currentDataTag()));
    QVERIFY(widget);
    QCOMPARE(QString::fromLatin1(widget->metaObject()->className()), className);
    QCOMPARE(widget->parentWidget(), window.centralWidget());
    QCOMPARE(widget->geometry(), geometry);
    QVERIFY(!widget->testAttribute(Qt::WA_SetFont));
    QVERIFY(!widget->testAttribute(Qt::WA_SetPalette));
    if (auto *label = qobject_cast<QLabel *>(widget)) {
        QCOMPARE(label->text(), text);
    } else {
        auto *button = qobject_cast<QAbstractButton *>(widget);
        QVERIFY(button);
        QCOMPARE(button->text(), text);
        QCOMPARE(button->shortcut(), QKeySequence(shortcut));
    }
}

void tst_MainWindow::creationAndFocusOrder()
{
    Kovrane_v2_0 window;
    QStringList created;
    for (QObject *child : window.centralWidget()->children())
        created << child->objectName();
    QCOMPARE(created,
        QStringList({"pixmapLabel1", "romButton", "biosButton", "startButton", "aboutButton",
            "romLabel", "autostartCheckBox", "biosLabel", "exitButton"}));

    // Tab walks the controls in the order they were created, then comes back.
    QStringList focusOrder;
    QWidget *widget = window.findChild<QWidget *>(QStringLiteral("romButton"));
    for (size_t i = 0; i <= std::size(controlNames); ++i) {
        focusOrder << widget->objectName();
        do
            widget = widget->nextInFocusChain();
        while (widget->focusPolicy() == Qt::NoFocus);
    }
    QStringList expected(std::begin(controlNames), std::end(controlNames));
    expected << QStringLiteral("romButton");
    QCOMPARE(focusOrder, expected);
}

// Mean difference per colour channel between two images of the same size.
static double difference(const QImage &a, const QImage &b)
{
    double sum = 0;
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            const QColor p = a.pixelColor(x, y), q = b.pixelColor(x, y);
            sum += std::abs(p.red() - q.red()) + std::abs(p.green() - q.green())
                + std::abs(p.blue() - q.blue());
        }
    }
    return sum / (3.0 * a.width() * a.height());
}

// The picture each display scale shows, drawn by make_images.py: the XPM at
// 100 %, and above it the drawing made at least as large as the label's
// device pixels need. ctest runs this test at each of these scales.
static const struct
{
    qreal ratio;
    const char *file;
    int scale;
} pictures[] = {{1, "header.xpm", 1}, {1.5, "header@2x.png", 2}, {2, "header@2x.png", 2},
    {2.5, "header@3x.png", 3}, {3, "header@3x.png", 3}};

void tst_MainWindow::picture_data()
{
    // "1x enlarged" puts the 1x picture in the label, as the window would
    // show it without the larger drawings: the check of sharpness must fail it.
    QTest::addColumn<bool>("enlarged");
    QTest::newRow("as built") << false;
    QTest::newRow("1x enlarged") << true;
}

void tst_MainWindow::picture()
{
    QFETCH(bool, enlarged);

    Kovrane_v2_0 window;
    auto *label = window.findChild<QLabel *>(QStringLiteral("pixmapLabel1"));
    QVERIFY(label->hasScaledContents());
    const qreal ratio = label->devicePixelRatioF();
    const auto expected = std::find_if(std::begin(pictures), std::end(pictures),
        [&](const auto &picture) { return qFuzzyCompare(picture.ratio, ratio); });
    QVERIFY2(expected != std::end(pictures), qPrintable(QString::number(ratio)));
    const QImage xpm = QImage(headerXpm).convertToFormat(QImage::Format_RGB32);
    const QImage drawn = expected->scale == 1
        ? xpm
        : QImage(QStringLiteral(IMAGES_DIR "/") + QLatin1String(expected->file))
              .convertToFormat(QImage::Format_RGB32);
    if (enlarged) {
        if (expected->scale == 1)
            QSKIP("at 100 % the 1x picture is the one to show");
        label->setPixmap(QPixmap::fromImage(xpm));
    } else {
        // The window decodes its picture itself, for speed: to the pixels Qt's
        // reader gives the file; and it says how many of them make a pixel of
        // the layout, so that Qt draws it at its own size.
        QCOMPARE(label->pixmap().hasAlphaChannel(), false); // every colour is opaque
        QCOMPARE(label->pixmap().devicePixelRatio(), qreal(expected->scale));
        const QImage picture = label->pixmap().toImage().convertToFormat(QImage::Format_RGB32);
        QCOMPARE(picture.size(), QSize(300, 225) * expected->scale);
        QVERIFY(picture == drawn);
    }

    // What the label paints, pixel for pixel on the device, is the whole
    // picture stretched over it: not the picture at its own size in a corner,
    // nor a smaller one enlarged.
    const QSize devicePixels = label->size() * ratio;
    const QImage shown = label->grab().toImage().convertToFormat(QImage::Format_RGB32);
    QCOMPARE(shown.size(), devicePixels);
    const auto stretched = [&](const QImage &image) {
        return image.scaled(devicePixels, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    };
    QImage unstretched(devicePixels, QImage::Format_RGB32);
    unstretched.fill(label->palette().window().color());
    QPainter(&unstretched).drawImage(0, 0, xpm);
    const double offSharp = difference(shown, stretched(drawn));
    const QString figures = QStringLiteral("%1 from %2 stretched, %3 from the 1x enlarged")
                                .arg(offSharp)
                                .arg(QLatin1String(expected->file))
                                .arg(difference(shown, stretched(xpm)));
    QVERIFY2(offSharp < difference(shown, unstretched) / 4, qPrintable(figures));
    // Qt scales the picture as the label does, and the same way each time: a
    // mean difference of half a level is far above noise, and far below the
    // nearly 4 levels an enlarged 1x picture gives.
    QVERIFY2((offSharp < 0.5) == !enlarged, qPrintable(figures));
}

// An XPM's lines, as many as its first line says it has.
static QByteArrayList xpmLines(const char *const *xpm)
{
    int width = 0, height = 0, colours = 0;
    std::sscanf(xpm[0], "%d %d %d", &width, &height, &colours);
    return QByteArrayList(xpm, xpm + 1 + colours + height);
}

static QByteArray pngOf(const QImage &image)
{
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return png;
}

// The pictures built into the window are in the format its own decoders read
// (picture.h): were one not, the window would show it through Qt's slower
// reader, the same pixels, and only the start would be slower. Pictures
// outside that format, which Qt reads, must be handed back to Qt's reader.
void tst_MainWindow::fastDecoding_data()
{
    QTest::addColumn<QByteArrayList>("xpm"); // empty for a PNG
    QTest::addColumn<QByteArray>("png");
    QTest::addColumn<bool>("fast");

    QTest::newRow("header.xpm, built in") << xpmLines(headerXpm) << QByteArray() << true;
    for (const char *name : {"header@2x.png", "header@3x.png"})
        QTest::newRow(qPrintable(QLatin1String(name) + QStringLiteral(", built in")))
            << QByteArrayList()
            << QResource(QStringLiteral(":/") + QLatin1String(name)).uncompressedData() << true;
    QTest::newRow("XPM, a character a pixel")
        << QByteArrayList {"2 1 2 1", "a c #ff0000", "b c #0000ff", "ab"} << QByteArray() << false;
    QTest::newRow("XPM, a transparent colour")
        << QByteArrayList {"2 1 2 2", "aa c #ff0000", "bb c None", "aabb"} << QByteArray() << false;
    QTest::newRow("header@2x.png in true colour")
        << QByteArrayList()
        << pngOf(QImage(QStringLiteral(":/header@2x.png")).convertToFormat(QImage::Format_RGB32))
        << false;
}

void tst_MainWindow::fastDecoding()
{
    QFETCH(QByteArrayList, xpm);
    QFETCH(QByteArray, png);
    QFETCH(bool, fast);

    std::vector<const char *> lines;
    for (const QByteArray &line : std::as_const(xpm))
        lines.push_back(line.constData());
    const QImage qts = png.isEmpty() ? QImage(lines.data()) : QImage::fromData(png, "png");
    QVERIFY(!qts.isNull());
    const QImage decoded = png.isEmpty() ? decodeXpm(lines.data()) : decodePng(png);
    QVERIFY2(decoded.isNull() != fast,
        fast ? "not in the format of the window's own decoders: Qt's slower reader would read it"
             : "the window's own decoders took a picture outside their format");
    if (fast)
        QVERIFY(decoded == qts.convertToFormat(QImage::Format_RGB32));
}

void tst_MainWindow::windowProperties()
{
    Kovrane_v2_0 window;
    QCOMPARE(window.objectName(), QStringLiteral("Kovrane_v2_0"));
    QCOMPARE(Kovrane_v2_0(nullptr, "named").objectName(), QStringLiteral("named"));
    QCOMPARE(window.windowTitle(), QStringLiteral("Kovrane v2.0"));
    QVERIFY(window.isWindow());

    auto *statusBar = window.findChild<QStatusBar *>();
    QVERIFY(statusBar);
    QCOMPARE(statusBar->currentMessage(), QString());

    const QSizePolicy policy = window.sizePolicy();
    QCOMPARE(policy.horizontalPolicy(), QSizePolicy::Fixed);
    QCOMPARE(policy.verticalPolicy(), QSizePolicy::Fixed);
    QCOMPARE(policy.horizontalStretch(), 0);
    QCOMPARE(policy.verticalStretch(), 0);
    QCOMPARE(policy.hasHeightForWidth(), QSizePolicy().hasHeightForWidth());
    QCOMPARE(window.minimumSize(), QSize(21, 22));
    QCOMPARE(window.maximumSize(), QSize(330, 500));
    QCOMPARE(window.baseSize(), QSize(500, 300));
    QCOMPARE(window.size(), QSize(330, 500));

    QWidget *central = window.centralWidget();
    QCOMPARE(central->objectName(), QStringLiteral("qt_central_widget"));
    QCOMPARE(QString::fromLatin1(central->metaObject()->className()), QStringLiteral("QWidget"));
    QCOMPARE(central->layout(), nullptr);

    auto *process = window.findChild<QProcess *>(QStringLiteral("process"));
    QVERIFY(process);
    QCOMPARE(process->parent(), &window);
    QCOMPARE(window.findChildren<QProcess *>().size(), 1);

    QVERIFY(!window.testAttribute(Qt::WA_SetFont));
    QVERIFY(!window.testAttribute(Qt::WA_SetPalette));
    QVERIFY(!window.testAttribute(Qt::WA_SetWindowIcon));
}

void tst_MainWindow::sizeLimits_data()
{
    QTest::addColumn<QSize>("requested");
    QTest::addColumn<QSize>("result");

    QTest::newRow("larger") << QSize(600, 800) << QSize(330, 500);
    QTest::newRow("wider") << QSize(400, 300) << QSize(330, 300);
    QTest::newRow("smallest") << QSize(21, 22) << QSize(21, 22);
    QTest::newRow("below the minimum") << QSize(5, 5) << QSize(21, 22);
}

void tst_MainWindow::sizeLimits()
{
    QFETCH(QSize, requested);
    QFETCH(QSize, result);

    Kovrane_v2_0 window;
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QList<QRect> before;
    for (QWidget *widget : window.centralWidget()->findChildren<QWidget *>())
        before << widget->geometry();

    window.resize(requested);
    QCOMPARE(window.size(), result);
    // The controls are cut off, never moved or resized.
    QList<QRect> after;
    for (QWidget *widget : window.centralWidget()->findChildren<QWidget *>())
        after << widget->geometry();
    QCOMPARE(after, before);
}

// With a desktop font larger than Qt's 12 px the whole window grows by the
// font's pixel size against 12 px, every position, size and size limit alike,
// so nothing moves against anything else; a smaller font leaves it as it is.
void tst_MainWindow::scaledWithFont_data()
{
    QTest::addColumn<QString>("family");
    QTest::addColumn<int>("pointSize");
    QTest::addColumn<qreal>("scale");

    QTest::newRow("12 px, as made") << "DejaVu Sans" << 9 << 1.0;
    QTest::newRow("11 px, never smaller") << "DejaVu Sans" << 8 << 1.0;
    QTest::newRow("13 px") << "DejaVu Sans" << 10 << 13 / 12.0;
    QTest::newRow("15 px") << "Cantarell" << 11 << 15 / 12.0;
    QTest::newRow("24 px") << "DejaVu Sans" << 18 << 2.0;
}

void tst_MainWindow::scaledWithFont()
{
    QFETCH(QString, family);
    QFETCH(int, pointSize);
    QFETCH(qreal, scale);

    // GNOME's font comes with the tests' packages; a build without it says so.
    if (family == QLatin1String("Cantarell") && !CANTARELL_INSTALLED)
        QSKIP("fonts-cantarell is not installed (the build said so)");
    const QFont font(family, pointSize);
    QVERIFY2(QFontInfo(font).family() == family, qPrintable(family + " is not installed"));
    const auto restoreFont
        = qScopeGuard([previous = QApplication::font()] { QApplication::setFont(previous); });
    QApplication::setFont(font);
    Kovrane_v2_0 window;
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));

    // Each edge where the scale puts it, give or take the pixel it is rounded
    // to; at 12 px and below exactly where it is made.
    const int slack = scale == 1.0 ? 0 : 1;
    auto near = [scale, slack](const QRect &seen, const QRect &made) {
        const QRectF expected(
            made.x() * scale, made.y() * scale, made.width() * scale, made.height() * scale);
        return std::abs(seen.left() - expected.left()) <= slack
            && std::abs(seen.top() - expected.top()) <= slack
            && std::abs(seen.x() + seen.width() - expected.right()) <= slack
            && std::abs(seen.y() + seen.height() - expected.bottom()) <= slack;
    };
    auto describe = [](const QRect &rect) {
        return QStringLiteral("%1,%2 %3x%4")
            .arg(rect.x())
            .arg(rect.y())
            .arg(rect.width())
            .arg(rect.height());
    };
    for (const WidgetRow &row : widgetTable) {
        auto *widget = window.findChild<QWidget *>(QLatin1String(row.name));
        QVERIFY(widget);
        QVERIFY2(near(widget->geometry(), row.geometry),
            qPrintable(QStringLiteral("%1 at %2").arg(row.name, describe(widget->geometry()))));
    }
    const struct
    {
        const char *what;
        QSize seen;
        QSize made;
    } sizes[] = {
        {"size", window.size(), {330, 500}},
        {"minimum size", window.minimumSize(), {21, 22}},
        {"maximum size", window.maximumSize(), {330, 500}},
        {"base size", window.baseSize(), {500, 300}},
    };
    for (const auto &size : sizes)
        QVERIFY2(near(QRect(QPoint(), size.seen), QRect(QPoint(), size.made)),
            qPrintable(QStringLiteral("%1 %2").arg(
                QLatin1String(size.what), describe(QRect(QPoint(), size.seen)))));
}

void tst_MainWindow::slotTable()
{
    const QMetaObject &meta = Kovrane_v2_0::staticMetaObject;
    QCOMPARE(meta.className(), "Kovrane_v2_0");
    QCOMPARE(meta.superClass(), &QMainWindow::staticMetaObject);
    QCOMPARE(meta.propertyCount(), meta.propertyOffset());
    QCOMPARE(meta.enumeratorCount(), meta.enumeratorOffset());
    QCOMPARE(meta.classInfoCount(), meta.classInfoOffset());
    QCOMPARE(meta.constructorCount(), 0);

    const QList<QPair<QByteArray, QMetaMethod::Access>> expectedSlots = {
        {"exitButton_clicked()", QMetaMethod::Public},
        {"romButton_clicked()", QMetaMethod::Public},
        {"biosButton_clicked()", QMetaMethod::Public},
        {"aboutButton_clicked()", QMetaMethod::Public},
        {"startButton_clicked()", QMetaMethod::Public},
        {"languageChange()", QMetaMethod::Protected},
    };
    QCOMPARE(meta.methodCount() - meta.methodOffset(), expectedSlots.size());
    for (int i = 0; i < expectedSlots.size(); ++i) {
        const QMetaMethod method = meta.method(meta.methodOffset() + i);
        QCOMPARE(method.methodSignature(), expectedSlots[i].first);
        QCOMPARE(method.methodType(), QMetaMethod::Slot);
        QCOMPARE(method.access(), expectedSlots[i].second);
        QCOMPARE(method.returnType(), int(QMetaType::Void));
    }
}

void tst_MainWindow::about()
{
    Kovrane_v2_0 window;
    window.show();
    ModalDriver driver;
    driver.answer(ModalDriver::ok());
    window.findChild<QPushButton *>(QStringLiteral("aboutButton"))->click();

    QCOMPARE(driver.seen.size(), 1);
    const SeenModal &box = driver.seen.first();
    QVERIFY(box.answered);
    QCOMPARE(box.className, QStringLiteral("QMessageBox"));
    QCOMPARE(box.title, QStringLiteral("About"));
    QCOMPARE(box.text.section(QLatin1Char('\n'), 0, 0), QStringLiteral("Kovrane GUI V2.0"));
    QCOMPARE(box.text.count(QLatin1Char('\n')), 1);
    QVERIFY(!box.text.section(QLatin1Char('\n'), 1).trimmed().isEmpty());
    QCOMPARE(box.icon, int(QMessageBox::Information));
    QCOMPARE(box.buttons, int(QMessageBox::Ok));
    QCOMPARE(box.parent, &window);
    QVERIFY(box.windowModal);
    QVERIFY(window.isVisible());
}

void tst_MainWindow::shortcuts_data()
{
    QTest::addColumn<Qt::Key>("key");
    QTest::addColumn<QString>("modalTitle"); // what the key opens, if anything
    QTest::addColumn<bool>("autostartChecked");
    QTest::addColumn<bool>("windowOpen");

    QTest::newRow("Alt+S starts") << Qt::Key_S << "Error" << true << true;
    QTest::newRow("Alt+D loads a BIOS") << Qt::Key_D << "Load a BIOS" << true << true;
    QTest::newRow("Alt+U toggles autostart") << Qt::Key_U << "" << false << true;
    QTest::newRow("Alt+X exits") << Qt::Key_X << "" << true << false;
    // Load ROM and About share Alt+A: Qt moves the focus between them and clicks neither.
    QTest::newRow("Alt+A is shared") << Qt::Key_A << "" << true << true;
}

void tst_MainWindow::shortcuts()
{
    QFETCH(Qt::Key, key);
    QFETCH(QString, modalTitle);
    QFETCH(bool, autostartChecked);
    QFETCH(bool, windowOpen);

    Kovrane_v2_0 window;
    window.show();
    window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    auto *checkBox = window.findChild<QCheckBox *>(QStringLiteral("autostartCheckBox"));

    ModalDriver driver;
    driver.answer(ModalDriver::cancel());
    QTest::keyClick(&window, key, Qt::AltModifier);
    // A mnemonic clicks through an animated click, which lands a little later.
    if (!modalTitle.isEmpty()) {
        QTRY_COMPARE(driver.seen.size(), 1);
        QCOMPARE(driver.seen.first().title, modalTitle);
    }
    QTRY_COMPARE(checkBox->isChecked(), autostartChecked);
    QTRY_COMPARE(window.isVisible(), windowOpen);
    if (modalTitle.isEmpty()) {
        QTest::qWait(300); // longer than an animated click takes
        QCOMPARE(driver.seen.size(), 0);
    }
    if (key == Qt::Key_A) {
        const QString focused = QApplication::focusWidget()->objectName();
        QVERIFY2(focused == QLatin1String("romButton") || focused == QLatin1String("aboutButton"),
            qPrintable(focused));
    }
}

// What the title bar shows: the caption the program's start sets over the
// window's own, there from the moment the window is first shown.
void tst_MainWindow::caption()
{
    class ShownTitle : public QObject
    {
    public:
        QStringList titles; // the window's title at each of its Show events
    protected:
        bool eventFilter(QObject *object, QEvent *event) override
        {
            if (event->type() == QEvent::Show && qobject_cast<Kovrane_v2_0 *>(object))
                titles << static_cast<QWidget *>(object)->windowTitle();
            return false;
        }
    } shown;
    qApp->installEventFilter(&shown);
    Kovrane_v2_0 *window = startWindow(*qApp);
    qApp->removeEventFilter(&shown);
    const auto cleanup = qScopeGuard([window] {
        disconnect(qApp, &QApplication::lastWindowClosed, qApp, nullptr);
        delete window;
    });

    QCOMPARE(shown.titles, QStringList {QStringLiteral("Kovrane GUI v2.0")});
    QVERIFY(QTest::qWaitForWindowExposed(window));
    QCOMPARE(window->windowHandle()->title(), QStringLiteral("Kovrane GUI v2.0"));
}

void tst_MainWindow::lifetime_data()
{
    QTest::addColumn<QStringList>("clicks"); // buttons clicked in turn; "close" is the close box

    QTest::newRow("Exit") << QStringList {"exitButton"};
    QTest::newRow("close box") << QStringList {"close"};
    QTest::newRow("About box, then Exit") << QStringList {"aboutButton", "exitButton"};
    QTest::newRow("error box, then close box") << QStringList {"startButton", "close"};
    QTest::newRow("cancelled dialogs, then Exit")
        << QStringList {"romButton", "biosButton", "exitButton"};
}

void tst_MainWindow::lifetime()
{
    QFETCH(QStringList, clicks);

    // The program's own wiring: it ends when its last window closes. Qt's
    // automatic quit is off here, so that nothing but that wiring ends it.
    QGuiApplication::setQuitOnLastWindowClosed(false);
    Kovrane_v2_0 *window = startWindow(*qApp);
    ModalDriver driver;
    for (int i = 0; i < clicks.size() - 1; ++i)
        driver.answer(ModalDriver::cancel());

    QStringList done;
    QTimer::singleShot(0, window, [&] {
        for (const QString &click : clicks) {
            done << click;
            if (click == QLatin1String("close"))
                window->close();
            else
                window->findChild<QPushButton *>(click)->click();
        }
    });
    QTimer::singleShot(10000, qApp, [] { QApplication::exit(99); });
    const int status = QApplication::exec();
    disconnect(qApp, &QApplication::lastWindowClosed, qApp, nullptr);
    QGuiApplication::setQuitOnLastWindowClosed(true);

    QCOMPARE(status, 0);
    QCOMPARE(done, clicks);
    QCOMPARE(driver.seen.size(), clicks.size() - 1);
    QCOMPARE(driver.pending(), 0);
    delete window;
}

QTEST_MAIN(tst_MainWindow)
#include "tst_mainwindow.moc"
