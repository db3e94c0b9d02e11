// The Windows build's icon: the resource script compiles with MinGW's windres,
// and the program icon it embeds holds a 32x32 and a 16x16 image of 16
// colours, the same images as images/kovrane.ico.
#include <algorithm>

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QtEndian>

struct IconImage
{
    int width = 0;
    int height = 0;
    int colours = 0;
    int bitsPerPixel = 0;
    QByteArray data; // the image as it is stored: BITMAPINFOHEADER, palette, pixels, mask
};

struct Resource
{
    QString type; // a number, or a name
    QString name;
    QByteArray data;
};

static int word(const QByteArray &bytes, qsizetype at)
{
    return at + 2 <= bytes.size() ? qFromLittleEndian<quint16>(bytes.constData() + at) : -1;
}

static qint64 dword(const QByteArray &bytes, qsizetype at)
{
    return at + 4 <= bytes.size() ? qFromLittleEndian<quint32>(bytes.constData() + at) : -1;
}

static int byte(const QByteArray &bytes, qsizetype at)
{
    return at < bytes.size() ? quint8(bytes.at(at)) : -1;
}

// An icon directory (ICONDIR) of a .ico file, with the images it points to.
static QList<IconImage> readIco(const QByteArray &ico)
{
    QList<IconImage> images;
    if (word(ico, 0) != 0 || word(ico, 2) != 1)
        return images;
    for (int i = 0; i < word(ico, 4); ++i) {
        const qsizetype entry = 6 + 16 * i;
        IconImage image {byte(ico, entry), byte(ico, entry + 1), byte(ico, entry + 2),
            word(ico, entry + 6), ico.mid(dword(ico, entry + 12), dword(ico, entry + 8))};
        images << image;
    }
    return images;
}

// A resource type or name in a .res file: 0xFFFF and a number, or a UTF-16 string.
static QString readId(const QByteArray &res, qsizetype &at)
{
    if (word(res, at) == 0xFFFF) {
        at += 4;
        return QString::number(word(res, at - 2));
    }
    QString id;
    for (int c; (c = word(res, at)) > 0; at += 2)
        id += QChar(c);
    at += 2;
    return id;
}

static QList<Resource> readRes(const QByteArray &res)
{
    QList<Resource> resources;
    for (qsizetype at = 0; at + 8 <= res.size();) {
        const qint64 dataSize = dword(res, at), headerSize = dword(res, at + 4);
        qsizetype id = at + 8;
        Resource resource;
        resource.type = readId(res, id);
        resource.name = readId(res, id);
        resource.data = res.mid(at + headerSize, dataSize);
        if (dataSize > 0)
            resources << resource;
        at += (headerSize + dataSize + 3) & ~3;
    }
    return resources;
}

static const char rtIcon[] = "3", rtGroupIcon[] = "14";

class tst_WinResource final : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();

    void contents();
    void image_data();
    void image();
    void linkerInput();

private:
    QByteArray compile(const QString &format);
    QByteArray resourceData(const char *type, const QString &name) const;

    QTemporaryDir scratch;
    QList<IconImage> icoImages;
    QList<Resource> resources;
};

// Compiles the resource script as the Windows build does, into a scratch
// folder, so that the icon is found beside the script and not by chance.
QByteArray tst_WinResource::compile(const QString &format)
{
    const QString output = scratch.filePath(QStringLiteral("kovrane.") + format);
    QProcess windres;
    windres.setWorkingDirectory(scratch.path());
    windres.setProcessChannelMode(QProcess::MergedChannels);
    // Without MinGW's compiler windres needs a C preprocessor named.
    windres.start(QStringLiteral(WINDRES),
        {QStringLiteral("--preprocessor=cpp"), QStringLiteral("-O"), format,
            QStringLiteral(ICON_DIR "/kovrane.rc"), output});
    if (!windres.waitForFinished(60000) || windres.exitCode() != 0) {
        qWarning("windres failed: %s", windres.readAll().constData());
        return QByteArray();
    }
    QFile file(output);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QByteArray tst_WinResource::resourceData(const char *type, const QString &name) const
{
    for (const Resource &resource : resources) {
        if (resource.type == QLatin1String(type) && resource.name == name)
            return resource.data;
    }
    return QByteArray();
}

void tst_WinResource::initTestCase()
{
    QVERIFY(scratch.isValid());
    QFile ico(QStringLiteral(ICON_DIR "/kovrane.ico"));
    QVERIFY(ico.open(QIODevice::ReadOnly));
    icoImages = readIco(ico.readAll());
    const QByteArray res = compile(QStringLiteral("res"));
    QVERIFY(!res.isEmpty());
    resources = readRes(res);
}

// One icon group, IDI_ICON1, and its images: nothing else.
void tst_WinResource::contents()
{
    QCOMPARE(icoImages.size(), 2);
    QStringList types;
    for (const Resource &resource : std::as_const(resources))
        types << resource.type;
    types.sort();
    QCOMPARE(types, QStringList({rtGroupIcon, rtIcon, rtIcon}));
    QCOMPARE(word(resourceData(rtGroupIcon, QStringLiteral("IDI_ICON1")), 4), 2);
}

void tst_WinResource::image_data()
{
    QTest::addColumn<int>("size");
    QTest::newRow("32x32") << 32;
    QTest::newRow("16x16") << 16;
}

void tst_WinResource::image()
{
    QFETCH(int, size);

    // In the .ico file: the directory entry and the bitmap header it points to.
    const auto inIco = std::find_if(icoImages.cbegin(), icoImages.cend(),
        [&](const IconImage &image) { return image.width == size; });
    QVERIFY(inIco != icoImages.cend());
    QCOMPARE(inIco->height, size);
    QCOMPARE(inIco->colours, 16);
    QCOMPARE(inIco->bitsPerPixel, 4);
    const QByteArray &bitmap = inIco->data;
    QCOMPARE(dword(bitmap, 0), 40); // BITMAPINFOHEADER
    QCOMPARE(dword(bitmap, 4), size);
    QCOMPARE(dword(bitmap, 8), 2 * size); // the colours, then the transparency mask
    QCOMPARE(word(bitmap, 14), 4);
    const qint64 paletteSize = dword(bitmap, 32) ? dword(bitmap, 32) : 16;
    QCOMPARE(paletteSize, 16);
    const int rowBytes = (size * 4 + 31) / 32 * 4, maskRowBytes = (size + 31) / 32 * 4;
    QCOMPARE(bitmap.size(), 40 + 4 * paletteSize + size * (rowBytes + maskRowBytes));

    // In the compiled resource: the group's entry and the image it names, byte for byte.
    const QByteArray group = resourceData(rtGroupIcon, QStringLiteral("IDI_ICON1"));
    int entry = -1;
    for (int i = 0; i < word(group, 4); ++i) {
        if (byte(group, 6 + 14 * i) == size)
            entry = 6 + 14 * i;
    }
    QVERIFY(entry >= 0);
    QCOMPARE(byte(group, entry + 1), size);
    QCOMPARE(byte(group, entry + 2), 16);
    QCOMPARE(word(group, entry + 6), 4);
    QCOMPARE(dword(group, entry + 8), bitmap.size());
    QCOMPARE(resourceData(rtIcon, QString::number(word(group, entry + 12))), bitmap);
}

// What the linker gets: a 32-bit x86 COFF object whose resource section holds the images.
void tst_WinResource::linkerInput()
{
    const QByteArray object = compile(QStringLiteral("coff"));
    QCOMPARE(word(object, 0), 0x14c); // IMAGE_FILE_MACHINE_I386
    QByteArray rsrc;
    for (int i = 0; i < word(object, 2); ++i) {
        const qsizetype header = 20 + word(object, 16) + 40 * i;
        if (object.mid(header, 8).startsWith(".rsrc"))
            rsrc = object.mid(dword(object, header + 20), dword(object, header + 16));
    }
    QVERIFY(!rsrc.isEmpty());
    for (const IconImage &image : std::as_const(icoImages))
        QVERIFY(rsrc.contains(image.data));
}

QTEST_GUILESS_MAIN(tst_WinResource)
#include "tst_winresource.moc"
