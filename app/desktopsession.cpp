// Kovrane, a launcher for the vexlun2 emulator.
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
