// Kovrane, a launcher for the vexlun2 emulator: the user's language.
// SPDX-FileCopyrightText: The Kovrane developers
// SPDX-License-Identifier: GPL-3.0-or-later
#ifndef LANGUAGES_H
#define LANGUAGES_H

class QCoreApplication;

// Installs the launcher's translation for the system's language, and Qt's own
// for the same language, before any window is built. Without a translation
// for that language the program stays English.
void installTranslations(QCoreApplication &app);

#endif // LANGUAGES_H
