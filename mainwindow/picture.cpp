// Kovrane, a launcher for the vexlun2 emulator.
// SPDX-FileCopyrightText: The Kovrane developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "picture.h"

#include <QColor>
#include <QImage>
#include <QImageReader>
#include <QLabel>
#include <QResource>
#include <QtEndian>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>
#include <vector>

#include "header.xpm"

// Qt's XPM reader looks every pixel up in a map, and for the header picture
// that came to a seventh of all the work from exec to the first frame; a
// table indexed by a pixel's two characters decodes it in one pass.
QImage decodeXpm(const char *const *xpm)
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
        return QImage();
    std::vector<QRgb> table(95 * 95); // 0: no such colour; the colours read are opaque
    for (int i = 1; i <= colours; ++i) {
        const char *line = xpm[i];
        const int index = code(line);
        const QColor colour = index < 0 || std::strncmp(line + 2, " c ", 3) != 0
            ? QColor()
            : QColor::fromString(QLatin1StringView(line + 5));
        if (!colour.isValid())
            return QImage();
        table[index] = colour.rgb();
    }
    QImage image(width, height, QImage::Format_RGB32);
    for (int y = 0; y < image.height(); ++y) {
        const char *pixel = xpm[1 + colours + y];
        auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < width; ++x, pixel += 2) {
            const int index = code(pixel);
            if (index < 0 || !table[index])
                return QImage();
            line[x] = table[index];
        }
    }
    return image;
}

// Qt's PNG reader takes twice the instructions of this for the 2x picture
// (bench/RESULTS.md, "Display scale"); a palette PNG without filters is one
// inflate and a lookup a pixel.
QImage decodePng(const QByteArray &png)
{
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
    return image;
}

QPixmap pictureFor(const QLabel *label)
{
    const qreal needed
        = label->devicePixelRatioF() * std::max(label->width() / 330.0, label->height() / 250.0);
    if (needed <= 1) {
        QImage image = decodeXpm(headerXpm);
        return image.isNull() ? QPixmap(headerXpm) : QPixmap::fromImage(std::move(image));
    }
    const int scale = needed <= 2 ? 2 : 3;
    const QString path = QStringLiteral(":/header@%1x.png").arg(scale);
    QImage image = decodePng(QResource(path).uncompressedData());
    if (image.isNull()) {
        QImageReader reader(path, "png");
        reader.setAutoDetectImageFormat(false); // no image plugin loaded to ask
        image = reader.read();
    }
    QPixmap picture = QPixmap::fromImage(std::move(image));
    picture.setDevicePixelRatio(scale);
    return picture;
}
