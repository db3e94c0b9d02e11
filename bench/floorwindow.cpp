#include "floorwindow.h"

#include <QCheckBox>
#include <QImage>
#include <QLabel>
#include <QMainWindow>
#include <QPixmap>
#include <QPushButton>
#include <QStatusBar>

#include "headerpixels.h"

QMainWindow *makeFloorWindow()
{
    auto *window = new QMainWindow;
    window->statusBar();
    window->setSizePolicy(QSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed));
    window->setMinimumSize(21, 22);
    window->setMaximumSize(330, 500);
    window->setBaseSize(500, 300);
    auto *central = new QWidget(window);
    window->setCentralWidget(central);

    auto *picture = new QLabel(central);
    picture->setGeometry(0, 0, 330, 250);
    // Above 100 % the launcher shows the drawing at twice the size, and so does the floor.
    const bool twice = picture->devicePixelRatioF() > 1;
    QPixmap pixmap = QPixmap::fromImage(
        QImage(reinterpret_cast<const uchar *>(twice ? headerPixels2x : headerPixels),
            twice ? headerPixels2xWidth : headerPixelsWidth,
            twice ? headerPixels2xHeight : headerPixelsHeight, QImage::Format_RGB32));
    pixmap.setDevicePixelRatio(twice ? 2 : 1);
    picture->setPixmap(pixmap);
    picture->setScaledContents(true);
    auto button = [central](const char *text, int x, int y) {
        auto *widget = new QPushButton(QString::fromLatin1(text), central);
        widget->setGeometry(x, y, 80, 27);
    };
    auto label = [central](const char *text, int x, int y, int w) {
        auto *widget = new QLabel(QString::fromLatin1(text), central);
        widget->setGeometry(x, y, w, 20);
    };
    button("Lo&ad ROM", 10, 270);
    button("Loa&d BIOS", 10, 340);
    button("&Start", 10, 390);
    button("&About", 230, 440);
    label("No ROM loaded", 100, 275, 210);
    auto *autostart
        = new QCheckBox(QStringLiteral("A&utostart ROM file after loading it"), central);
    autostart->setGeometry(10, 310, 230, 20);
    autostart->setChecked(true);
    label("Using default BIOS", 100, 345, 220);
    button("E&xit", 10, 440);

    window->setWindowTitle(QStringLiteral("Kovrane GUI v2.0"));
    window->resize(QSize(330, 500).expandedTo(window->minimumSizeHint()));
    return window;
}
