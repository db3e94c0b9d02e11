// Kovrane, a launcher for the vexlun2 emulator.
#include "kovrane_v2_0.h"

#include <QCheckBox>
#include <QColor>
#include <QFontInfo>
#include <QImage>
#include <QImageReader>
#include <QKeySequence>
#include <QLabel>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QResource>
#include <QStatusBar>
#include <QtEndian>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>
#include <vector>

#include "header.xpm"

// Qt's XPM reader looks every pixel up in a map, and for the header picture
// that came to a seventh of all the work from exec to the first frame. The
// picture make_images.py writes has two characters a pixel and one "c" colour
// a line, which a table indexed by the two characters decodes in one pass.
// Any other XPM goes to Qt's reader.
static QPixmap decodePicture(const char *const *xpm)
{
    // A pixel's two printable characters as a table index, or -1.
    auto code = [](const char *pixel) {
        const unsigned first = uchar(pixel[0]) - ' ';
        if (first >= 95)
            return -1;
        const unsigned second = uchar(pixel[1]) - ' ';
        return second < 95 ? int(first * 95 + second) : -1;
    };
    int width = 0, height = 0, colours = 0, charsPerPixel = 0;
    if (std::sscanf(xpm[0], "%d %d %d %d", &width, &height, &colours, &charsPerPixel) != 4
        || charsPerPixel != 2)
        return QPixmap(xpm);
    std::vector<QRgb> table(95 * 95); // 0: no such colour; the colours read are opaque
    for (int i = 1; i <= colours; ++i) {
        const char *line = xpm[i];
        const int index = code(line);
        const QColor colour = index < 0 || std::strncmp(line + 2, " c ", 3) != 0
            ? QColor()
            : QColor::fromString(QLatin1StringView(line + 5));
        if (!colour.isValid())
            return QPixmap(xpm);
        table[index] = colour.rgb();
    }
    QImage image(width, height, QImage::Format_RGB32);
    for (int y = 0; y < image.height(); ++y) {
        const char *pixel = xpm[1 + colours + y];
        auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < width; ++x, pixel += 2) {
            const int index = code(pixel);
            if (index < 0 || !table[index])
                return QPixmap(xpm);
            line[x] = table[index];
        }
    }
    return image.isNull() ? QPixmap(xpm) : QPixmap::fromImage(std::move(image));
}

// Qt's PNG reader took 9.1 M instructions for the 2x picture (7.2 M when told
// the format, which spares loading every image plugin to ask them), inflating
// it 2.6 M of them (callgrind). The PNGs make_images.py writes have 8 bits a
// pixel, a palette and no filters, which one inflate and a lookup a pixel
// decode: 4.3 M. Any other PNG goes to Qt's reader.
static QPixmap decodePng(const QString &path)
{
    const QByteArray png = QResource(path).uncompressedData();
    const auto number = [&](qsizetype at) {
        return at + 4 <= png.size() ? qFromBigEndian<quint32>(png.constData() + at) : 0;
    };
    bool plain = png.startsWith("\x89PNG\r\n\x1a\n");
    quint32 width = 0, height = 0;
    std::array<QRgb, 256> palette {};
    QByteArray compressed(4, 0); // qUncompress takes the size it gives first
    for (qsizetype at = 8; plain && at + 12 <= png.size(); at += 12 + number(at)) {
        const QByteArrayView type(png.constData() + at + 4, 4);
        const char *data = png.constData() + at + 8;
        const qsizetype length = std::min<qsizetype>(number(at), png.size() - at - 12);
        if (type == "IHDR") {
            width = number(at + 8);
            height = number(at + 12);
            plain
                = length == 13 && QByteArrayView(data + 8, 5) == QByteArrayView("\x08\3\0\0\0", 5);
        } else if (type == "PLTE") {
            for (qsizetype i = 0; i < 256 && 3 * i + 3 <= length; ++i)
                palette[i]
                    = qRgb(uchar(data[3 * i]), uchar(data[3 * i + 1]), uchar(data[3 * i + 2]));
        } else if (type == "IDAT") {
            compressed.append(data, length);
        }
    }
    plain = plain && width > 0 && width <= 4096 && height > 0 && height <= 4096;
    qToBigEndian<quint32>((width + 1) * height, compressed.data());
    const QByteArray rows = plain ? qUncompress(compressed) : QByteArray();
    QImage image;
    if (rows.size() == qsizetype(width + 1) * height)
        image = QImage(width, height, QImage::Format_RGB32);
    for (quint32 y = 0; !image.isNull() && y < height; ++y) {
        const auto *row = reinterpret_cast<const uchar *>(rows.constData()) + y * (width + 1);
        if (row[0] != 0) // a filter
            image = QImage();
        else
            std::transform(row + 1, row + 1 + width, reinterpret_cast<QRgb *>(image.scanLine(y)),
                [&](uchar index) { return palette[index]; });
    }
    if (!image.isNull())
        return QPixmap::fromImage(std::move(image));
    QImageReader reader(path, "png");
    reader.setAutoDetectImageFormat(false); // no image plugin loaded to ask
    return QPixmap::fromImage(reader.read());
}

// The picture for a label: the XPM, 300x225 stretched over 330x250, at 100 %
// with the standard font; above that, where the label has more device pixels
// (a display scale, or a layout made larger for a larger font), the smallest
// of the same drawing at 2 or 3 times the size whose pixels cover them as the
// XPM's cover 330x250 (or the largest), so that it stays sharp. Those are
// PNGs among the program's resources, decoded only when chosen.
static QPixmap pictureFor(const QLabel *label)
{
    const qreal needed
        = label->devicePixelRatioF() * std::max(label->width() / 330.0, label->height() / 250.0);
    if (needed <= 1)
        return decodePicture(headerXpm);
    const int scale = needed <= 2 ? 2 : 3;
    QPixmap picture = decodePng(QStringLiteral(":/header@%1x.png").arg(scale));
    picture.setDevicePixelRatio(scale);
    return picture;
}

Kovrane_v2_0::Kovrane_v2_0(QWidget *parent, const char *name, Qt::WindowFlags flags)
    : QMainWindow(parent, flags)
{
    statusBar();
    setObjectName(QString::fromLatin1(name ? name : "Kovrane_v2_0"));

    // The geometry is made for Qt's default font, 9 pt at 96 dpi: 12 px. A
    // desktop's larger font cuts the longer texts off at that size (GTK's "Sans
    // 10" and KDE's Noto Sans 10 pt are 13 px, GNOME's Cantarell 11 pt 15 px),
    // so the whole window grows with its font's pixel size, as a Windows dialog
    // does with its font, and never shrinks below the size it is made for. Each
    // text's width grows with the pixel size, also where Japanese or Chinese
    // letters come from another font at that size. A display scale leaves the
    // font at 12 px logical pixels.
    const qreal scale = std::max(1.0, QFontInfo(font()).pixelSize() / 12.0);
    auto scaled = [scale](int length) { return qRound(length * scale); };

    QSizePolicy policy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    policy.setHeightForWidth(sizePolicy().hasHeightForWidth());
    setSizePolicy(policy);
    setMinimumSize(scaled(21), scaled(22));
    setMaximumSize(scaled(330), scaled(500));
    setBaseSize(scaled(500), scaled(300));
    setAcceptDrops(true); // a ROM or BIOS dropped from a file manager

    auto *central = new QWidget(this);
    central->setObjectName(QStringLiteral("qt_central_widget"));
    setCentralWidget(central);

    // Absolute positions (scaled with the font, above), no layout: the window is
    // cut off when shrunk, never rearranged. Creation order is the keyboard
    // focus order.
    auto place = [&scaled](auto *widget, const char *objectName, int x, int y, int w, int h) {
        widget->setObjectName(QString::fromLatin1(objectName));
        widget->setGeometry(scaled(x), scaled(y), scaled(w), scaled(h));
        return widget;
    };
    pixmapLabel1 = place(new QLabel(central), "pixmapLabel1", 0, 0, 330, 250);
    headerPixmap = pictureFor(pixmapLabel1);
    pixmapLabel1->setPixmap(headerPixmap);
    pixmapLabel1->setScaledContents(true);
    romButton = place(new QPushButton(central), "romButton", 10, 270, 80, 27);
    biosButton = place(new QPushButton(central), "biosButton", 10, 340, 80, 27);
    startButton = place(new QPushButton(central), "startButton", 10, 390, 80, 27);
    aboutButton = place(new QPushButton(central), "aboutButton", 230, 440, 80, 27);
    romLabel = place(new QLabel(central), "romLabel", 100, 275, 210, 20);
    autostartCheckBox = place(new QCheckBox(central), "autostartCheckBox", 10, 310, 230, 20);
    autostartCheckBox->setChecked(true);
    biosLabel = place(new QLabel(central), "biosLabel", 100, 345, 220, 20);
    exitButton = place(new QPushButton(central), "exitButton", 10, 440, 80, 27);

    process = new QProcess(this);
    process->setObjectName(QStringLiteral("process"));

    languageChange();
    resize(QSize(scaled(330), scaled(500)).expandedTo(minimumSizeHint()));

    connect(exitButton, &QPushButton::clicked, this, &Kovrane_v2_0::exitButton_clicked);
    connect(romButton, &QPushButton::clicked, this, &Kovrane_v2_0::romButton_clicked);
    connect(biosButton, &QPushButton::clicked, this, &Kovrane_v2_0::biosButton_clicked);
    connect(aboutButton, &QPushButton::clicked, this, &Kovrane_v2_0::aboutButton_clicked);
    connect(startButton, &QPushButton::clicked, this, &Kovrane_v2_0::startButton_clicked);
}

// The widgets and the process object go with the window's object tree.
Kovrane_v2_0::~Kovrane_v2_0() = default;

// Every text the user reads is set here. A button's setText() drops the
// shortcut set before it, so each shortcut follows its text. Each shortcut is
// a text of its own, named by its control, since a translation marks other
// letters: the English Load ROM and About share Alt+A, a translation need not.
void Kovrane_v2_0::languageChange()
{
    setWindowTitle(tr("Kovrane v2.0"));
    romButton->setText(tr("Lo&ad ROM"));
    romButton->setShortcut(QKeySequence(tr("Alt+A", "Load ROM")));
    biosButton->setText(tr("Loa&d BIOS"));
    biosButton->setShortcut(QKeySequence(tr("Alt+D", "Load BIOS")));
    startButton->setText(tr("&Start"));
    startButton->setShortcut(QKeySequence(tr("Alt+S", "Start")));
    aboutButton->setText(tr("&About"));
    aboutButton->setShortcut(QKeySequence(tr("Alt+A", "About")));
    romLabel->setText(tr("No ROM loaded"));
    autostartCheckBox->setText(tr("A&utostart ROM file after loading it"));
    autostartCheckBox->setShortcut(QKeySequence(tr("Alt+U", "Autostart")));
    biosLabel->setText(tr("Using default BIOS"));
    exitButton->setText(tr("E&xit"));
    exitButton->setShortcut(QKeySequence(tr("Alt+X", "Exit")));
}

void Kovrane_v2_0::exitButton_clicked()
{
    close();
}

void Kovrane_v2_0::aboutButton_clicked()
{
    QMessageBox::information(this, tr("About"),
        tr("Kovrane GUI V2.0\n"
           "Written by the Kovrane developers."));
}
