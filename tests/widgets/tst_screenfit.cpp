// SPDX-FileCopyrightText: The Kovrane developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The window on screens too small for it as its font grows it: the scale it
// is laid out at, its texts, its place on the screen, its picture, and a new
// layout when it goes to another screen. The offscreen screens are those of
// screens.json (tests/widgets/CMakeLists.txt), each framing windows 2 px wide.
#include <QApplication>
#include <QFontInfo>
#include <QLabel>
#include <QScopeGuard>
#include <QScreen>
#include <QTest>

#include <cmath>

#include "kovrane_v2_0.h"
#include "qtwarnings.h"
#include "screenfit.h"
#include "textfit.h"

class tst_ScreenFit final : public QObject
{
    Q_OBJECT

private slots:
    void init() { failOnUnexpectedWarnings(); }

    void scale_data();
    void scale();
    void window_data();
    void window();
    void otherScreen_data();
    void otherScreen();
};

// The window as made for a 12 px font.
static const QSize made(330, 500);

void tst_ScreenFit::scale_data()
{
    QTest::addColumn<int>("fontPixels");
    QTest::addColumn<QSize>("available");
    QTest::addColumn<QMargins>("frame");
    QTest::addColumn<qreal>("scale");
    QTest::addColumn<int>("font");
    QTest::addColumn<bool>("fits");

    const QMargins none, xfwm4(4, 28, 4, 4), mutter(0, 37, 0, 0);
    QTest::newRow("12 px on a large screen, as made")
        << 12 << QSize(1920, 1200) << xfwm4 << 1.0 << 12 << true;
    QTest::newRow("15 px, grown where it fits")
        << 15 << QSize(1024, 768) << mutter << 1.25 << 15 << true;
    QTest::newRow("24 px, grown where it fits")
        << 24 << QSize(3840, 2400) << xfwm4 << 2.0 << 24 << true;
    QTest::newRow("fits to the pixel") << 12 << QSize(338, 532) << xfwm4 << 1.0 << 12 << true;
    QTest::newRow("a pixel too low") << 12 << QSize(338, 531) << xfwm4 << 499 / 500.0 << 11 << true;
    QTest::newRow("a pixel too narrow")
        << 12 << QSize(337, 532) << xfwm4 << 329 / 330.0 << 11 << true;
    QTest::newRow("15 px on 1024x600 under mutter")
        << 15 << QSize(1024, 600) << mutter << 563 / 500.0 << 13 << true;
    QTest::newRow("16 px on 800x480 less a 36 px panel")
        << 16 << QSize(800, 444) << xfwm4 << 412 / 500.0 << 9 << true;
    QTest::newRow("15 px at 175 % on 1080p")
        << 15 << QSize(1097, 617) << mutter << 1.16 << 13 << true;
    QTest::newRow("a narrow screen") << 12 << QSize(300, 1000) << none << 300 / 330.0 << 10 << true;
    QTest::newRow("at the smallest readable font")
        << 12 << QSize(800, 392) << none << 0.784 << smallestReadableFont << true;
    QTest::newRow("below it, cut off")
        << 12 << QSize(800, 300) << none << smallestScale << smallestReadableFont << false;
    QTest::newRow("a large font on a tiny screen")
        << 24 << QSize(200, 200) << xfwm4 << smallestScale << smallestReadableFont << false;
    QTest::newRow("a small desktop font, kept") << 8 << QSize(800, 400) << none << 0.8 << 8 << true;
}

void tst_ScreenFit::scale()
{
    QFETCH(int, fontPixels);
    QFETCH(QSize, available);
    QFETCH(QMargins, frame);
    QFETCH(qreal, scale);
    QFETCH(int, font);
    QFETCH(bool, fits);

    const LayoutScale fit = scaleToFit(fontPixels, made, frame, available);
    QCOMPARE(fit.scale, scale);
    QCOMPARE(fit.fontPixels, font);
    // What fits does so to the pixel, framed, as the window rounds it.
    const QSize framed
        = QSize(qRound(made.width() * fit.scale), qRound(made.height() * fit.scale)).grownBy(frame);
    QCOMPARE(framed.width() <= available.width() && framed.height() <= available.height(), fits);
}

static QScreen *screenNamed(const QString &name)
{
    for (QScreen *screen : QGuiApplication::screens()) {
        if (screen->name() == name)
            return screen;
    }
    return nullptr;
}

static QString describe(const QRect &rect)
{
    return QStringLiteral("%1x%2%3%4%5%6")
        .arg(rect.width())
        .arg(rect.height())
        .arg(rect.x() < 0 ? "" : "+")
        .arg(rect.x())
        .arg(rect.y() < 0 ? "" : "+")
        .arg(rect.y());
}

// The layout at `scale`, and the framed window inside its screen's available
// area or not.
static void checkLaidOut(const Kovrane_v2_0 &window, qreal scale, int font, bool inside)
{
    // Every length of the layout made for 12 px times the scale, give or
    // take the pixel it is rounded to: the picture and the lowest control.
    const struct
    {
        const char *name;
        QRect made;
    } rows[] = {
        {"pixmapLabel1", {0, 0, 330, 250}},
        {"aboutButton", {230, 440, 80, 27}},
        {"autostartCheckBox", {10, 310, 230, 20}},
    };
    for (const auto &row : rows) {
        const QRect seen = window.findChild<QWidget *>(QLatin1String(row.name))->geometry();
        const QRectF expected(row.made.x() * scale, row.made.y() * scale, row.made.width() * scale,
            row.made.height() * scale);
        QVERIFY2(std::abs(seen.x() - expected.x()) <= 1 && std::abs(seen.y() - expected.y()) <= 1
                && std::abs(seen.width() - expected.width()) <= 1
                && std::abs(seen.height() - expected.height()) <= 1,
            qPrintable(QStringLiteral("%1 at %2").arg(row.name, describe(seen))));
    }
    QCOMPARE(window.size(), QSize(qRound(330 * scale), qRound(500 * scale)));
    QCOMPARE(window.maximumSize(), window.size());

    // Every text in the font the scale holds, and whole.
    for (QWidget *widget : window.centralWidget()->findChildren<QWidget *>())
        QCOMPARE(QFontInfo(widget->font()).pixelSize(), font);
    const TextFit fit = textFit(&window);
    QVERIFY(fit.checked >= 8);
    QVERIFY2(fit.unfit.isEmpty(), qPrintable(fit.unfit.join(QStringLiteral("; "))));

    // The whole window with its frame on the screen where it fits there, or,
    // below the smallest readable font, larger than the screen.
    const QRect available = window.screen()->availableGeometry();
    const QRect framed = window.frameGeometry();
    QVERIFY2(available.contains(framed) == inside,
        qPrintable(describe(framed) + QStringLiteral(" on ") + describe(available)));

    // The picture as sharp as at 100 %: as many of its pixels to each of the
    // label's device pixels as the 300x225 picture has to the 330x250 label.
    const QLabel *label = window.findChild<QLabel *>(QStringLiteral("pixmapLabel1"));
    const QSize pixels = label->pixmap().size();
    const qreal devicePixels = label->width() * label->devicePixelRatioF();
    QVERIFY2(pixels.width() / devicePixels >= 300 / 330.0 - 1e-9,
        qPrintable(QStringLiteral("%1 px of picture over %2 device pixels")
                       .arg(pixels.width())
                       .arg(devicePixels)));
}

void tst_ScreenFit::window_data()
{
    QTest::addColumn<QString>("family");
    QTest::addColumn<int>("pointSize");
    QTest::addColumn<QString>("screen");
    QTest::addColumn<qreal>("scale");
    QTest::addColumn<int>("font");
    QTest::addColumn<bool>("inside");

    // The screens frame a window with 2 px on each side.
    QTest::newRow("12 px on a large screen, as made")
        << "DejaVu Sans" << 9 << "large" << 1.0 << 12 << true;
    QTest::newRow("16 px on a large screen, grown")
        << "DejaVu Sans" << 12 << "large" << 16 / 12.0 << 16 << true;
    QTest::newRow("12 px on 800x480")
        << "DejaVu Sans" << 9 << "800x480" << 476 / 500.0 << 10 << true;
    QTest::newRow("16 px on 800x480")
        << "DejaVu Sans" << 12 << "800x480" << 476 / 500.0 << 10 << true;
    QTest::newRow("Cantarell 15 px on 1024x600")
        << "Cantarell" << 11 << "1024x600" << 596 / 500.0 << 14 << true;
    QTest::newRow("Cantarell 15 px at 175 % on 1080p")
        << "Cantarell" << 11 << "1080p at 175 %" << 613 / 500.0 << 14 << true;
    QTest::newRow("12 px on 640x300, cut off")
        << "DejaVu Sans" << 9 << "640x300" << smallestScale << smallestReadableFont << false;
}

// The desktop's font, until the guard returned goes.
static auto desktopFont(const QString &family, int pointSize)
{
    const QFont font(family, pointSize), previous = QApplication::font();
    if (QFontInfo(font).family() != family)
        qWarning("%s is not installed", qPrintable(family)); // fails the test
    QApplication::setFont(font);
    return qScopeGuard([previous] { QApplication::setFont(previous); });
}

void tst_ScreenFit::window()
{
    QFETCH(QString, family);
    QFETCH(int, pointSize);
    QFETCH(QString, screen);
    QFETCH(qreal, scale);
    QFETCH(int, font);
    QFETCH(bool, inside);

    // GNOME's font comes with the tests' packages; a build without it says so.
    if (family == QLatin1String("Cantarell") && !CANTARELL_INSTALLED)
        QSKIP("fonts-cantarell is not installed (the build said so)");
    QScreen *on = screenNamed(screen);
    QVERIFY2(on, qPrintable(screen));
    const auto restoreFont = desktopFont(family, pointSize);
    Kovrane_v2_0 window;
    window.setScreen(on);
    window.move(on->availableGeometry().topLeft());
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QCOMPARE(window.screen(), on);
    checkLaidOut(window, scale, font, inside);
    // As made, the window sets no font of its own.
    QCOMPARE(
        window.testAttribute(Qt::WA_SetFont), font < QFontInfo(QApplication::font()).pixelSize());
}

void tst_ScreenFit::otherScreen_data()
{
    QTest::addColumn<QString>("from");
    QTest::addColumn<QString>("to");
    QTest::addColumn<qreal>("scale");
    QTest::addColumn<int>("font");
    QTest::addColumn<bool>("inside");

    QTest::newRow("large to 800x480") << "large"
                                      << "800x480" << 476 / 500.0 << 10 << true;
    QTest::newRow("800x480 to large, as made") << "800x480"
                                               << "large" << 1.0 << 12 << true;
    QTest::newRow("1024x600 to 640x300, cut off")
        << "1024x600"
        << "640x300" << smallestScale << smallestReadableFont << false;
    QTest::newRow("large to 1080p at 175 %, the same layout left where it was")
        << "large"
        << "1080p at 175 %" << 1.0 << 12 << false;
    QTest::newRow("640x300 to 1080p at 175 %") << "640x300"
                                               << "1080p at 175 %" << 1.0 << 12 << true;
}

// Moved to another screen, the window is laid out for that screen, and placed
// on it whole where it fits.
void tst_ScreenFit::otherScreen()
{
    QFETCH(QString, from);
    QFETCH(QString, to);
    QFETCH(qreal, scale);
    QFETCH(int, font);
    QFETCH(bool, inside);

    const auto restoreFont = desktopFont(QStringLiteral("DejaVu Sans"), 9);
    Kovrane_v2_0 window;
    window.setScreen(screenNamed(from));
    window.move(window.screen()->availableGeometry().topLeft());
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    window.setScreen(screenNamed(to));
    QTRY_COMPARE(window.screen(), screenNamed(to));
    checkLaidOut(window, scale, font, inside);
    QCOMPARE(window.testAttribute(Qt::WA_SetFont), font < 12);
}

QTEST_MAIN(tst_ScreenFit)
#include "tst_screenfit.moc"
