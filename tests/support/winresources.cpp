// SPDX-FileCopyrightText: The Kovrane developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "winresources.h"

#include <algorithm>

#include <QStringList>
#include <QXmlStreamReader>

// An icon directory (ICONDIR) of a .ico file, with the images it points to.
QList<IconImage> readIco(const QByteArray &ico)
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

QList<Resource> readRes(const QByteArray &res)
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
QList<Resource> readPeResources(const QByteArray &pe, int *machine, int *subsystem)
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

static QString utf16z(const QByteArray &bytes, qsizetype at, qsizetype end, qsizetype *after)
{
    QString text;
    for (int c; at + 2 <= end && (c = word(bytes, at)) > 0; at += 2)
        text += QChar(c);
    *after = at + 2;
    return text;
}

// Each block: length, value length, type (0 bytes, 1 text), the key as a
// NUL-terminated UTF-16 string, the value and the children, each on a 4-byte
// boundary from the start of the resource.
VersionBlock readVersionBlock(const QByteArray &data, qsizetype at)
{
    VersionBlock block;
    const qsizetype end = std::min<qsizetype>(at + word(data, at), data.size());
    const int valueLength = word(data, at + 2), type = word(data, at + 4);
    qsizetype next = at + 6;
    block.key = utf16z(data, next, end, &next);
    next = (next + 3) & ~3;
    if (type == 1) {
        qsizetype after = next;
        block.text = utf16z(data, next, std::min<qsizetype>(next + 2 * valueLength, end), &after);
        next += 2 * valueLength;
    } else {
        block.value = data.mid(next, valueLength);
        next += valueLength;
    }
    for (next = (next + 3) & ~3; next + 6 <= end; next = (next + word(data, next) + 3) & ~3) {
        if (word(data, next) == 0)
            break;
        block.children << readVersionBlock(data, next);
    }
    return block;
}

QList<ManifestElement> readManifest(const QByteArray &xml, QString *error)
{
    QList<ManifestElement> elements;
    QStringList path;
    QList<qsizetype> open;
    QXmlStreamReader reader(xml);
    while (!reader.atEnd()) {
        switch (reader.readNext()) {
        case QXmlStreamReader::StartElement:
            path << QStringLiteral("{%1}%2").arg(reader.namespaceUri(), reader.name());
            open << elements.size();
            elements << ManifestElement {path.join(QLatin1Char('/')), reader.attributes(), {}};
            break;
        case QXmlStreamReader::Characters:
            if (!open.isEmpty() && !reader.isWhitespace())
                elements[open.last()].text += reader.text();
            break;
        case QXmlStreamReader::EndElement:
            path.removeLast();
            open.removeLast();
            break;
        default:
            break;
        }
    }
    if (reader.hasError())
        *error = reader.errorString();
    return elements;
}
