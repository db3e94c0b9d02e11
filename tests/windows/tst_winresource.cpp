// SPDX-FileCopyrightText: The Kovrane developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The Windows build's icon and executables: the resource script compiles with
// MinGW's windres, and the program icon it embeds holds a 32x32 and a 16x16
// image of 16 colours and 24, 48, 64 and 256 pixel images of 32-bit colour,
// the same images as images/kovrane.ico; kovrane.exe is a
// 64-bit Windows GUI program that carries that icon group. kovrane.exe and the
// stand-in vexlun2.exe carry version details of the project's version and the
// application manifest that Windows reads before they start.
#include <QFile>
#include <QHash>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QVersionNumber>

#include "winresources.h"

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
    void versionInfo_data();
    void versionInfo();
    void manifest_data();
    void manifest();

private:
    QByteArray compile(const QString &format);

    QTemporaryDir scratch;
    QList<IconImage> icoImages;
    // compiled ("res"), in kovrane.exe ("exe") and in the stand-in ("standin")
    QHash<QString, QList<Resource>> resources;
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
    QFile standin(QStringLiteral(VEXLUN2_EXE));
    QVERIFY2(standin.open(QIODevice::ReadOnly), qPrintable(standin.fileName()));
    int standinMachine = 0, standinSubsystem = 0;
    resources.insert(QStringLiteral("standin"),
        readPeResources(standin.readAll(), &standinMachine, &standinSubsystem));
    QCOMPARE(standinMachine, 0x8664);
}

void tst_WinResource::contents_data()
{
    QTest::addColumn<QString>("from");
    QTest::addColumn<QStringList>("types");
    QTest::addColumn<int>("icons");
    const QStringList icon {rtGroupIcon, rtIcon, rtIcon, rtIcon, rtIcon, rtIcon, rtIcon};
    QTest::newRow("compiled script") << QStringLiteral("res") << icon << 6;
    QTest::newRow("kovrane.exe") << QStringLiteral("exe")
                                 << icon + QStringList({rtVersion, rtManifest}) << 6;
    QTest::newRow("vexlun2.exe") << QStringLiteral("standin")
                                 << QStringList({rtVersion, rtManifest}) << 0;
}

// The resources, one of each kind: the icon group IDI_ICON1 and its images,
// and in the programs the version details and the manifest; nothing else.
void tst_WinResource::contents()
{
    QFETCH(QString, from);
    QFETCH(QStringList, types);
    QFETCH(int, icons);

    QCOMPARE(icoImages.size(), 6);
    QStringList found;
    for (const Resource &resource : resources.value(from))
        found << resource.type;
    found.sort();
    types.sort();
    QCOMPARE(found, types);
    if (icons > 0) {
        QCOMPARE(
            word(resourceData(resources.value(from), rtGroupIcon, QStringLiteral("IDI_ICON1")), 4),
            icons);
    }
    // The manifest is resource 1, the one Windows reads for a program.
    if (types.contains(QLatin1String(rtManifest)))
        QVERIFY(!resourceData(resources.value(from), rtManifest, QStringLiteral("1")).isEmpty());
}

void tst_WinResource::image_data()
{
    QTest::addColumn<QString>("from");
    QTest::addColumn<int>("size");
    QTest::addColumn<int>("colours"); // in the palette; 0: none
    QTest::addColumn<int>("bitsPerPixel");
    QTest::addColumn<bool>("png"); // stored as PNG rather than as a bitmap
    // The 16-colour pixel art, and the same art in 32-bit colour at the sizes
    // Windows takes at display scales above 100 % and for large icons.
    const struct
    {
        int size, colours, bitsPerPixel;
        bool png;
    } images[] = {{32, 16, 4, false}, {16, 16, 4, false}, {24, 0, 32, false}, {48, 0, 32, false},
        {64, 0, 32, false}, {256, 0, 32, true}};
    for (const char *from : {"res", "exe"}) {
        for (const auto &image : images) {
            QTest::addRow("%s %dx%d", from, image.size, image.size)
                << QString::fromLatin1(from) << image.size << image.colours << image.bitsPerPixel
                << image.png;
        }
    }
}

void tst_WinResource::image()
{
    QFETCH(QString, from);
    QFETCH(int, size);
    QFETCH(int, colours);
    QFETCH(int, bitsPerPixel);
    QFETCH(bool, png);

    // In the .ico file: the directory entry (a width or height of 0 is 256)
    // and the image it points to.
    const int sizeByte = size % 256;
    const auto inIco = std::find_if(icoImages.cbegin(), icoImages.cend(),
        [&](const IconImage &image) { return image.width == sizeByte; });
    QVERIFY(inIco != icoImages.cend());
    QCOMPARE(inIco->height, sizeByte);
    QCOMPARE(inIco->colours, colours);
    QCOMPARE(inIco->bitsPerPixel, bitsPerPixel);
    const QByteArray &bitmap = inIco->data;
    if (png) {
        // The signature, then the header chunk: width, height, 8 bits a
        // channel, colour type 6 (red, green, blue and alpha).
        QCOMPARE(bitmap.left(16), QByteArray("\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR", 16));
        QCOMPARE(qFromBigEndian<quint32>(bitmap.constData() + 16), quint32(size));
        QCOMPARE(qFromBigEndian<quint32>(bitmap.constData() + 20), quint32(size));
        QCOMPARE(byte(bitmap, 24), 8);
        QCOMPARE(byte(bitmap, 25), 6);
    } else {
        QCOMPARE(dword(bitmap, 0), 40); // BITMAPINFOHEADER
        QCOMPARE(dword(bitmap, 4), size);
        QCOMPARE(dword(bitmap, 8), 2 * size); // the colours, then the transparency mask
        QCOMPARE(word(bitmap, 14), bitsPerPixel);
        const qint64 paletteSize
            = dword(bitmap, 32) || bitsPerPixel > 8 ? dword(bitmap, 32) : 1 << bitsPerPixel;
        QCOMPARE(paletteSize, colours);
        const int rowBytes = (size * bitsPerPixel + 31) / 32 * 4,
                  maskRowBytes = (size + 31) / 32 * 4;
        QCOMPARE(bitmap.size(), 40 + 4 * paletteSize + size * (rowBytes + maskRowBytes));
    }

    // In the compiled resource: the group's entry and the image it names, byte for byte.
    const QList<Resource> &compiled = resources[from];
    const QByteArray group = resourceData(compiled, rtGroupIcon, QStringLiteral("IDI_ICON1"));
    int entry = -1;
    for (int i = 0; i < word(group, 4); ++i) {
        if (byte(group, 6 + 14 * i) == sizeByte)
            entry = 6 + 14 * i;
    }
    QVERIFY(entry >= 0);
    QCOMPARE(byte(group, entry + 1), sizeByte);
    QCOMPARE(byte(group, entry + 2), colours);
    QCOMPARE(word(group, entry + 6), bitsPerPixel);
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

void tst_WinResource::versionInfo_data()
{
    QTest::addColumn<QString>("from");
    QTest::addColumn<QString>("description");
    QTest::addColumn<QString>("name");
    QTest::newRow("kovrane.exe") << QStringLiteral("exe") << QStringLiteral("Kovrane")
                                 << QStringLiteral("kovrane");
    QTest::newRow("vexlun2.exe")
        << QStringLiteral("standin")
        << QStringLiteral("Stand-in for the vexlun2 emulator: it only shows what it was given")
        << QStringLiteral("vexlun2");
}

// The version details that Windows shows: the numbers and the texts of the
// project's version, in U.S. English, as the program's own.
void tst_WinResource::versionInfo()
{
    QFETCH(QString, from);
    QFETCH(QString, description);
    QFETCH(QString, name);

    const QByteArray data = resourceData(resources.value(from), rtVersion, QStringLiteral("1"));
    QVERIFY(!data.isEmpty());
    const VersionBlock root = readVersionBlock(data, 0);
    QCOMPARE(root.key, QStringLiteral("VS_VERSION_INFO"));

    // VS_FIXEDFILEINFO: the signature, then the file's and the product's
    // version as four 16-bit numbers, and what kind of file it is.
    const QByteArray &fixed = root.value;
    QCOMPARE(fixed.size(), 52);
    QCOMPARE(dword(fixed, 0), 0xfeef04bd);
    const QVersionNumber version = QVersionNumber::fromString(QStringLiteral(KOVRANE_VERSION));
    QVERIFY(version.segmentCount() >= 2);
    const auto number = [&](int high, int low) {
        return qint64(version.segmentAt(high)) << 16 | version.segmentAt(low);
    };
    for (qsizetype at : {8, 16}) { // file version, product version
        QCOMPARE(dword(fixed, at), number(0, 1));
        QCOMPARE(dword(fixed, at + 4), number(2, 3));
    }
    QCOMPARE(dword(fixed, 28), 0); // FILEFLAGS: no debug, pre-release or patched build
    QCOMPARE(dword(fixed, 32), 0x40004); // VOS_NT_WINDOWS32
    QCOMPARE(dword(fixed, 36), 1); // VFT_APP

    QHash<QString, QString> strings;
    QString language, translation;
    for (const VersionBlock &block : root.children) {
        if (block.key == QLatin1String("StringFileInfo")) {
            QCOMPARE(block.children.size(), 1);
            language = block.children.first().key;
            for (const VersionBlock &string : block.children.first().children)
                strings.insert(string.key, string.text);
        } else if (block.key == QLatin1String("VarFileInfo")) {
            QCOMPARE(block.children.size(), 1);
            const QByteArray value = block.children.first().value;
            translation = QStringLiteral("%1%2")
                              .arg(word(value, 0), 4, 16, QLatin1Char('0'))
                              .arg(word(value, 2), 4, 16, QLatin1Char('0'))
                              .toUpper();
        }
    }
    QCOMPARE(language, QStringLiteral("040904B0")); // U.S. English, UTF-16
    QCOMPARE(translation, language);
    const QHash<QString, QString> expected {
        {QStringLiteral("CompanyName"), QStringLiteral("Kovrane developers")},
        {QStringLiteral("FileDescription"), description},
        {QStringLiteral("FileVersion"), QStringLiteral(KOVRANE_VERSION)},
        {QStringLiteral("InternalName"), name},
        {QStringLiteral("LegalCopyright"), QStringLiteral("Copyright (C) Kovrane developers")},
        {QStringLiteral("OriginalFilename"), name + QStringLiteral(".exe")},
        {QStringLiteral("ProductName"), QStringLiteral("Kovrane")},
        {QStringLiteral("ProductVersion"), QStringLiteral(KOVRANE_VERSION)},
    };
    QCOMPARE(strings, expected);
}

void tst_WinResource::manifest_data()
{
    QTest::addColumn<QString>("from");
    for (const char *from : {"exe", "standin"})
        QTest::newRow(from) << QString::fromLatin1(from);
}

// The application manifest, as Windows reads it: well-formed XML, an
// assembly of manifest version 1.0 holding exactly these settings.
void tst_WinResource::manifest()
{
    QFETCH(QString, from);

    const QByteArray xml = resourceData(resources.value(from), rtManifest, QStringLiteral("1"));
    QVERIFY(!xml.isEmpty());
    QString error;
    const QList<ManifestElement> elements = readManifest(xml, &error);
    QVERIFY2(error.isEmpty(), qPrintable(error));
    QVERIFY(!elements.isEmpty());

    const QString asmV1 = QStringLiteral("{urn:schemas-microsoft-com:asm.v1}"),
                  asmV3 = QStringLiteral("{urn:schemas-microsoft-com:asm.v3}"),
                  compatibility = QStringLiteral("{urn:schemas-microsoft-com:compatibility.v1}"),
                  settings2016
        = QStringLiteral("{http://schemas.microsoft.com/SMI/2016/WindowsSettings}");
    const QString assembly = asmV1 + QStringLiteral("assembly");
    QCOMPARE(elements.first().path, assembly);
    QCOMPARE(
        elements.first().attributes.value(QLatin1String("manifestVersion")), QLatin1String("1.0"));

    // Each setting: where it is, and its attributes or its text.
    struct Setting
    {
        QString path;
        QList<std::pair<QString, QString>> attributes;
        QString text;
    };
    const QList<Setting> expected {
        // Windows 10 and 11
        {assembly + QLatin1Char('/') + compatibility + QStringLiteral("compatibility/")
                + compatibility + QStringLiteral("application/") + compatibility
                + QStringLiteral("supportedOS"),
            {{QStringLiteral("Id"), QStringLiteral("{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}")}}, {}},
        {assembly + QLatin1Char('/') + asmV3 + QStringLiteral("trustInfo/") + asmV3
                + QStringLiteral("security/") + asmV3 + QStringLiteral("requestedPrivileges/")
                + asmV3 + QStringLiteral("requestedExecutionLevel"),
            {{QStringLiteral("level"), QStringLiteral("asInvoker")},
                {QStringLiteral("uiAccess"), QStringLiteral("false")}},
            {}},
        // What Qt sets at start-up when the manifest has not.
        {assembly + QLatin1Char('/') + asmV3 + QStringLiteral("application/") + asmV3
                + QStringLiteral("windowsSettings/") + settings2016
                + QStringLiteral("dpiAwareness"),
            {}, QStringLiteral("PerMonitorV2")},
        {assembly + QLatin1Char('/') + asmV3 + QStringLiteral("application/") + asmV3
                + QStringLiteral("windowsSettings/") + settings2016
                + QStringLiteral("longPathAware"),
            {}, QStringLiteral("true")},
    };
    // The elements with no element in them: exactly those settings, once each.
    QStringList leaves;
    for (qsizetype i = 0; i < elements.size(); ++i) {
        const bool parent = i + 1 < elements.size()
            && elements.at(i + 1).path.startsWith(elements.at(i).path + QLatin1Char('/'));
        if (!parent)
            leaves << elements.at(i).path;
    }
    QStringList expectedLeaves;
    for (const Setting &setting : expected)
        expectedLeaves << setting.path;
    leaves.sort();
    expectedLeaves.sort();
    QCOMPARE(leaves, expectedLeaves);

    for (const Setting &setting : expected) {
        const auto element = std::find_if(elements.cbegin(), elements.cend(),
            [&](const ManifestElement &e) { return e.path == setting.path; });
        QVERIFY(element != elements.cend());
        QCOMPARE(element->text.trimmed(), setting.text);
        QCOMPARE(element->attributes.size(), setting.attributes.size());
        for (const auto &[attribute, value] : setting.attributes)
            QCOMPARE(element->attributes.value(attribute), value);
    }
}

QTEST_GUILESS_MAIN(tst_WinResource)
#include "tst_winresource.moc"
