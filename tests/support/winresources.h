// SPDX-FileCopyrightText: The Kovrane developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Windows' resource formats as the Windows build's tests read them: icon files
// (.ico), compiled resource scripts (.res), the resource tree of a PE file,
// version resources and application manifests. Each reader returns what it
// found, or nothing where the data is not of its format.
#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QXmlStreamAttributes>
#include <QtEndian>

// Little-endian numbers at an offset, -1 past the end.
inline int word(const QByteArray &bytes, qsizetype at)
{
    return at + 2 <= bytes.size() ? qFromLittleEndian<quint16>(bytes.constData() + at) : -1;
}

inline qint64 dword(const QByteArray &bytes, qsizetype at)
{
    return at + 4 <= bytes.size() ? qFromLittleEndian<quint32>(bytes.constData() + at) : -1;
}

inline int byte(const QByteArray &bytes, qsizetype at)
{
    return at < bytes.size() ? quint8(bytes.at(at)) : -1;
}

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

// The resource types the tests look for.
inline constexpr char rtIcon[] = "3", rtVersion[] = "16", rtGroupIcon[] = "14", rtManifest[] = "24";

// An icon directory (ICONDIR) of a .ico file, with the images it points to.
QList<IconImage> readIco(const QByteArray &ico);

// The resources of a .res file, those with data.
QList<Resource> readRes(const QByteArray &res);

// A PE file's resource tree (type, name, language) and the data it points to;
// its machine and subsystem where it is a PE file.
QList<Resource> readPeResources(const QByteArray &pe, int *machine, int *subsystem);

// A block of a version resource (VS_VERSIONINFO and what it holds): its key,
// its value (bytes, or text) and the blocks in it.
struct VersionBlock
{
    QString key;
    QByteArray value;
    QString text;
    QList<VersionBlock> children;
};

VersionBlock readVersionBlock(const QByteArray &data, qsizetype at);

struct ManifestElement
{
    QString path; // the element and its ancestors: {namespace}name/{namespace}name...
    QXmlStreamAttributes attributes;
    QString text;
};

// Every element of a manifest in document order; the parser's error, if any, in *error.
QList<ManifestElement> readManifest(const QByteArray &xml, QString *error);
