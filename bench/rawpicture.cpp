// Decodes the launcher's header picture at build time and writes it out as C++
// source holding the raw pixels, so that the floor program starts from an image
// that is already decoded.
#include <QImage>
#include <cstdio>

#include "header.xpm"

int main(int argc, char *argv[])
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: rawpicture OUTPUT.cpp\n");
        return 2;
    }
    const QImage image = QImage(headerXpm).convertToFormat(QImage::Format_RGB32);
    FILE *out = std::fopen(argv[1], "w");
    if (image.isNull() || !out) {
        std::fprintf(stderr, "rawpicture: cannot decode the picture or write %s\n", argv[1]);
        return 1;
    }
    std::fprintf(out,
        "// Written by rawpicture from images/header.xpm.\n"
        "#include \"headerpixels.h\"\n\n"
        "const int headerPixelsWidth = %d;\n"
        "const int headerPixelsHeight = %d;\n"
        "const quint32 headerPixels[] = {\n",
        image.width(), image.height());
    for (int y = 0; y < image.height(); ++y) {
        const auto *line = reinterpret_cast<const quint32 *>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x)
            std::fprintf(out, "0x%08x,%c", line[x], x % 8 == 7 ? '\n' : ' ');
        std::fputc('\n', out);
    }
    std::fprintf(out, "};\n");
    return std::fclose(out) == 0 ? 0 : 1;
}
