// Kovrane, a launcher for the vexlun2 emulator.
// SPDX-FileCopyrightText: The Kovrane developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "desktopsession.h"

#include <QGuiApplication>
#include <QStringList>

bool onDesktop(const char *name)
{
    return qEnvironmentVariable("XDG_CURRENT_DESKTOP")
        .split(QLatin1Char(':'))
        .contains(QLatin1String(name), Qt::CaseInsensitive);
}

bool onWayland()
{
    return QGuiApplication::platformName() == QLatin1String("wayland");
}
