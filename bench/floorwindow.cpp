// SPDX-FileCopyrightText: The Kovrane developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "floorwindow.h"

#include <QCheckBox>
#include <QFontInfo>
#include <QImage>
#include <QLabel>
#include <QMainWindow>
#include <QPixmap>
#include <QPushButton>
#include <QStatusBar>

#include <algorithm>

#include "headerpixels.h"

QMainWindow *makeFloorWindow()
{
    auto *window = new QMainWindow;
    window->statusBar();
    // With a font larger than 12 px the launcher grows as a whole, and so does the floor.
    const qreal scale = std::max(1.0, QFontInfo(window->font()).pixelSize() / 12.0);
    auto scaled = [scale](int length) { return qRound(length * scale); };
    window->setSizePolicy(QSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed));
    window->setMinimumSize(scaled(21), scaled(22));
    window->setMaximumSize(scaled(330), scaled(500));
    window->setBaseSize(scaled(500), scaled(300));
    auto *central = new QWidget(window);
    window->setCentralWidget(central);

    auto *picture = new QLabel(central);
    picture->setGeometry(0, 0, scaled(330), scaled(250));
    // Where the label has more device pixels than 330x250 (a display scale or a
    // larger font) the launcher shows the drawing at twice the size, and so
    // does the floor.
    const bool twice = picture->devicePixelRatioF() * scale > 1;
    QPixmap pixmap = QPixmap::fromImage(
        QImage(reinterpret_cast<const uchar *>(twice ? headerPixels2x : headerPixels),
            twice ? headerPixels2xWidth : headerPixelsWidth,
            twice ? headerPixels2xHeight : headerPixelsHeight, QImage::Format_RGB32));
    pixmap.setDevicePixelRatio(twice ? 2 : 1);
    picture->setPixmap(pixmap);
    picture->setScaledContents(true);
    auto button = [central, &scaled](const char *text, int x, int y) {
        auto *widget = new QPushButton(QString::fromLatin1(text), central);
        widget->setGeometry(scaled(x), scaled(y), scaled(80), scaled(27));
    };
    auto label = [central, &scaled](const char *text, int x, int y, int w) {
        auto *widget = new QLabel(QString::fromLatin1(text), central);
        widget->setGeometry(scaled(x), scaled(y), scaled(w), scaled(20));
    };
    button("Lo&ad ROM", 10, 270);
    button("Loa&d BIOS", 10, 340);
    button("&Start", 10, 390);
    button("&About", 230, 440);
    label("No ROM loaded", 100, 275, 210);
    auto *autostart
        = new QCheckBox(QStringLiteral("A&utostart ROM file after loading it"), central);
    autostart->setGeometry(scaled(10), scaled(310), scaled(230), scaled(20));
    autostart->setChecked(true);
    label("Using default BIOS", 100, 345, 220);
    button("E&xit", 10, 440);

    window->setWindowTitle(QStringLiteral("Kovrane GUI v2.0"));
    window->resize(QSize(scaled(330), scaled(500)).expandedTo(window->minimumSizeHint()));
    return window;
}
