// Kovrane, a launcher for the vexlun2 emulator.
// SPDX-FileCopyrightText: The Kovrane developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "plasmaglcheck.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>

// The folder with the launcher's kdeglobals, from the launcher's own: as
// installed (bin/ to share/), or in the build tree, where the launcher is at
// the top. None where the launcher cannot tell its own path (not Linux).
static QString settingsFolder()
{
    const QFileInfo launcher(QStringLiteral("/proc/self/exe"));
    if (!launcher.exists())
        return {};
    const QDir own = QFileInfo(launcher.canonicalFilePath()).dir();
    for (const char *relative : {KOVRANE_PLASMA_INSTALLED, KOVRANE_PLASMA_BUILT}) {
        const QString folder = QDir::cleanPath(own.filePath(QString::fromUtf8(relative)));
        if (QFileInfo::exists(folder + QStringLiteral("/kdeglobals")))
            return folder;
    }
    return {};
}

// Plasma 6.0 to 6.6's platform theme (plasma-integration; Debian 13 has 6.3)
// makes a test OpenGL context for Qt Quick as the application is made, which
// loads Mesa's GLX or EGL and LLVM into the launcher, though it draws nothing
// with GL: twice its memory under kwin_x11 and kwin_wayland. The theme makes
// none where Qt Quick's backend is already named, in the program (Qt Quick's
// own variables are read only later) or in Plasma's renderer settings, which
// it reads once, as it starts. The launcher's folder goes last, so that a
// setting of the user's or the system's stands. Plasma 6.7 makes no context
// and only hands the setting to Qt Quick, which the launcher does not use;
// without the theme nothing reads it. Guarded by tests/desktops/plasmagl.py;
// figures in bench/RESULTS.md, "Plasma 6's platform theme: no GL in the
// launcher".
LauncherOnlyVariable noPlasmaGlCheck()
{
    const QString folder = settingsFolder();
    // Unset or empty, the config folders are /etc/xdg alone.
    return folder.isEmpty() ? LauncherOnlyVariable("XDG_CONFIG_DIRS", "", false)
                            : LauncherOnlyVariable::withFolderLast(
                                "XDG_CONFIG_DIRS", "/etc/xdg", QFile::encodeName(folder));
}
