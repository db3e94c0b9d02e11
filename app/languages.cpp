// Kovrane, a launcher for the vexlun2 emulator: the user's language.
// SPDX-FileCopyrightText: The Kovrane developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "languages.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

// QTranslator tries the locale's UI languages in turn, each also cut short
// (pt_BR, then pt). The launcher's own translations are embedded under
// :/i18n; Qt's come from where this Qt keeps them: the distribution's
// qt6-translations-l10n on Linux, the resources of kovrane.exe on Windows,
// whose embedded qt.conf says so. Qt's texts follow the language the launcher
// found, and only when it found one, so that an English launcher is English
// throughout.
void installTranslations(QCoreApplication &app)
{
    const QLocale locale; // the system's
    // The C (or POSIX) locale is English whatever LANGUAGE lists, as gettext has it.
    if (locale.language() == QLocale::C)
        return;
    auto *own = new QTranslator(&app);
    if (!own->load(
            locale, QStringLiteral("kovrane"), QStringLiteral("_"), QStringLiteral(":/i18n"))) {
        delete own;
        return;
    }
    QCoreApplication::installTranslator(own);
    auto *qt = new QTranslator(&app);
    if (qt->load(QLocale(own->language()), QStringLiteral("qtbase"), QStringLiteral("_"),
            QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QCoreApplication::installTranslator(qt);
    else
        delete qt;
}
