// SPDX-FileCopyrightText: The Kovrane developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The window's translatable texts, as a translation file (.ts) holds them and
// by the control that shows each, for the tests of the lookup and of the
// shipped translations.
#ifndef WINDOWTEXTS_H
#define WINDOWTEXTS_H

#include <QList>
#include <QString>

// A message of a .ts file.
struct Message
{
    QString context;
    QString source;
    QString comment; // the disambiguation
    QString translation;
    QString type; // the translation's: "unfinished", "vanished", ... or empty when done
    bool operator==(const Message &other) const
    {
        return context == other.context && source == other.source && comment == other.comment;
    }
};

// The messages of a .ts file; none where it cannot be read.
QList<Message> readTs(const QString &path);

// The window's texts, by the object that shows them, and the shortcut that
// goes with each text (none for the title and the labels).
struct Control
{
    const char *object;
    const char *text;
    const char *shortcut;
    const char *shortcutName; // the shortcut text's disambiguation
};
inline constexpr Control controls[] = {
    {"Kovrane_v2_0", "Kovrane v2.0", "", ""},
    {"romButton", "Lo&ad ROM", "Alt+A", "Load ROM"},
    {"biosButton", "Loa&d BIOS", "Alt+D", "Load BIOS"},
    {"startButton", "&Start", "Alt+S", "Start"},
    {"aboutButton", "&About", "Alt+A", "About"},
    {"romLabel", "No ROM loaded", "", ""},
    {"autostartCheckBox", "A&utostart ROM file after loading it", "Alt+U", "Autostart"},
    {"biosLabel", "Using default BIOS", "", ""},
    {"exitButton", "E&xit", "Alt+X", "Exit"},
};

#endif // WINDOWTEXTS_H
