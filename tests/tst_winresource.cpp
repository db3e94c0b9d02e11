// The Windows build's icon and executable: the resource script compiles with
// MinGW's windres, and the program icon it embeds holds a 32x32 and a 16x16
// image of 16 colours, the same images as images/kovrane.ico; kovrane.exe is a
// 64-bit Windows GUI program that carries that icon group.
#include <algorithm>

#include <QFile>
#include <QHash>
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

// A PE file's resource tree (type, name, language) and the data it points to.
static QList<Resource> readPeResources(const QByteArray &pe, int *machine, int *subsystem)
{
    QList<Resource> resources;
    const qint64 header = dword(pe, 0x3c);
    if (word(pe, 0) != 0x5a4d || pe.mid(header, 4) != QByteArray("PE\0\0", 4))
        return resources;
    *machine = word(pe, header + 4);
    const qsizetype optional = header + 24;
    *subsystem = word(pe, optional + 68);
    if (word(pe, optional) != 0x20b) // PE32+, whose data directories start at 112
        return resources;
    const qint64 rsrcRva = dword(pe, optional + 112 + 8 * 2);

    const auto offset = [&](qint64 rva) -> qint64 {
        const qsizetype sections = optional + word(pe, header + 20);
        for (int i = 0; i < word(pe, header + 6); ++i) {
            const qsizetype section = sections + 40 * i;
            const qint64 start = dword(pe, section + 12), size = dword(pe, section + 16);
            if (rva >= start && rva < start + size)
                return dword(pe, section + 20) + rva - start;
        }
        return -1;
    };
    const qint64 rsrc = offset(rsrcRva);
    if (rsrc < 0)
        return resources;

    // Each directory's entries: (id or name, offset of what it points to).
    const auto entries = [&](qint64 directory) {
        QList<std::pair<QString, qint64>> found;
        const int count = word(pe, rsrc + directory + 12) + word(pe, rsrc + directory + 14);
        for (int i = 0; i < count; ++i) {
            const qsizetype entry = rsrc + directory + 16 + 8 * i;
            const qint64 name = dword(pe, entry), target = dword(pe, entry + 4);
            QString id = QString::number(name);
            if (name & 0x80000000) {
                const qsizetype string = rsrc + (name & 0x7fffffff);
                id.clear();
                for (int c = 0; c < word(pe, string); ++c)
                    id += QChar(word(pe, string + 2 + 2 * c));
            }
            found.append({id, target});
        }
        return found;
    };
    for (const auto &[type, names] : entries(0)) {
        for (const auto &[name, languages] : entries(names & 0x7fffffff)) {
            for (const auto &language : entries(languages & 0x7fffffff)) {
                const qsizetype data = rsrc + language.second;
                resources << Resource {
                    type, name, pe.mid(offset(dword(pe, data)), dword(pe, data + 4))};
            }
        }
    }
    return resources;
}

static const char rtIcon[] = "3", rtGroupIcon[] = "14";

class tst_WinResource final : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();

    void contents_data();
    void contents();
    void image_data();
    void image();
    void linkerInput();
    void executable();

private:
    QByteArray compile(const QString &format);

    QTemporaryDir scratch;
    QList<IconImage> icoImages;
    QHash<QString, QList<Resource>> resources; // compiled ("res"), and in kovrane.exe ("exe")
    int machine = 0;
    int subsystem = 0;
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

static QByteArray resourceData(
    const QList<Resource> &resources, const char *type, const QString &name)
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
    resources.insert(QStringLiteral("res"), readRes(res));
    QFile exe(QStringLiteral(KOVRANE_EXE));
    QVERIFY2(exe.open(QIODevice::ReadOnly), qPrintable(exe.fileName()));
    resources.insert(QStringLiteral("exe"), readPeResources(exe.readAll(), &machine, &subsystem));
}

void tst_WinResource::contents_data()
{
    QTest::addColumn<QString>("from");
    QTest::newRow("compiled script") << QStringLiteral("res");
    QTest::newRow("kovrane.exe") << QStringLiteral("exe");
}

// One icon group, IDI_ICON1, and its images: nothing else.
void tst_WinResource::contents()
{
    QFETCH(QString, from);

    QCOMPARE(icoImages.size(), 2);
    QStringList types;
    for (const Resource &resource : resources.value(from))
        types << resource.type;
    types.sort();
    QCOMPARE(types, QStringList({rtGroupIcon, rtIcon, rtIcon}));
    QCOMPARE(
        word(resourceData(resources.value(from), rtGroupIcon, QStringLiteral("IDI_ICON1")), 4), 2);
}

void tst_WinResource::image_data()
{
    QTest::addColumn<QString>("from");
    QTest::addColumn<int>("size");
    for (const char *from : {"res", "exe"}) {
        for (int size : {32, 16})
            QTest::addRow("%s %dx%d", from, size, size) << QString::fromLatin1(from) << size;
    }
}

void tst_WinResource::image()
{
    QFETCH(QString, from);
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
    const QList<Resource> &compiled = resources[from];
    const QByteArray group = resourceData(compiled, rtGroupIcon, QStringLiteral("IDI_ICON1"));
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
    QCOMPARE(resourceData(compiled, rtIcon, QString::number(word(group, entry + 12))), bitmap);
}

// What the linker gets: an x86-64 COFF object whose resource section holds the images.
void tst_WinResource::linkerInput()
{
    const QByteArray object = compile(QStringLiteral("coff"));
    QCOMPARE(word(object, 0), 0x8664); // IMAGE_FILE_MACHINE_AMD64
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

// The program itself: 64-bit, and a windowed program, which opens no console.
void tst_WinResource::executable()
{
    QCOMPARE(machine, 0x8664); // IMAGE_FILE_MACHINE_AMD64
    QCOMPARE(subsystem, 2); // IMAGE_SUBSYSTEM_WINDOWS_GUI
}

QTEST_GUILESS_MAIN(tst_WinResource)
#include "tst_winresource.moc"
