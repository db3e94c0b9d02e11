// SPDX-FileCopyrightText: The Kovrane developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Decodes the launcher's header picture at build time and writes it out as C++
// source holding the raw pixels, so that the floor program starts from an image
// that is already decoded: the XPM, and the drawing at twice its size that the
// launcher shows at 200 %.
#include <QImage>
#include <cstdio>

#include "header.xpm"

static void writePixels(FILE *out, const char *name, const QImage &image)
{
    std::fprintf(out,
        "const int %sWidth = %d;\n"
        "const int %sHeight = %d;\n"
        "const quint32 %s[] = {\n",
        name, image.width(), name, image.height(), name);
    for (int y = 0; y < image.height(); ++y) {
        const auto *line = reinterpret_cast<const quint32 *>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x)
            std::fprintf(out, "0x%08x,%c", line[x], x % 8 == 7 ? '\n' : ' ');
        std::fputc('\n', out);
    }
    std::fprintf(out, "};\n");
}

int main(int argc, char *argv[])
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: rawpicture HEADER@2X.PNG OUTPUT.cpp\n");
        return 2;
    }
    const QImage image = QImage(headerXpm).convertToFormat(QImage::Format_RGB32);
    const QImage twice
        = QImage(QString::fromLocal8Bit(argv[1])).convertToFormat(QImage::Format_RGB32);
    FILE *out = std::fopen(argv[2], "w");
    if (image.isNull() || twice.isNull() || !out) {
        std::fprintf(stderr, "rawpicture: cannot decode the pictures or write %s\n", argv[2]);
        return 1;
    }
    std::fprintf(out,
        "// Written by rawpicture from images/header.xpm and images/header@2x.png.\n"
        "#include \"headerpixels.h\"\n\n");
    writePixels(out, "headerPixels", image);
    writePixels(out, "headerPixels2x", twice);
    return std::fclose(out) == 0 ? 0 : 1;
}
