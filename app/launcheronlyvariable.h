// Kovrane, a launcher for the vexlun2 emulator.
// SPDX-FileCopyrightText: The Kovrane developers
// SPDX-License-Identifier: GPL-3.0-or-later
#ifndef LAUNCHERONLYVARIABLE_H
#define LAUNCHERONLYVARIABLE_H

#include <QByteArray>
#include <QtGlobal>

#include <optional>

// A variable that Qt or a library under it reads once, set for the launcher
// alone while this lives, and then put back as the launcher was given it, so
// that the emulators get the environment the launcher was given. Made in the
// caller's place (C++17's guaranteed elision), so a function can return one.
class LauncherOnlyVariable
{
public:
    // Sets the variable where it is wanted and the user did not set it.
    LauncherOnlyVariable(const char *name, const char *value, bool wanted = true)
        : LauncherOnlyVariable(name, wanted && !qEnvironmentVariableIsSet(name), value)
    {
    }
    // Adds a folder at the end of a list of folders (PATH's form), whose folders
    // are those of fallback where it is unset or empty.
    static LauncherOnlyVariable withFolderLast(
        const char *name, const QByteArray &fallback, const QByteArray &folder)
    {
        const QByteArray list = qgetenv(name);
        return LauncherOnlyVariable(name, true, (list.isEmpty() ? fallback : list) + ':' + folder);
    }
    ~LauncherOnlyVariable()
    {
        if (!set)
            return;
        if (given)
            qputenv(name, *given);
        else
            qunsetenv(name);
    }
    LauncherOnlyVariable(const LauncherOnlyVariable &) = delete;
    LauncherOnlyVariable &operator=(const LauncherOnlyVariable &) = delete;

private:
    LauncherOnlyVariable(const char *name, bool wanted, const QByteArray &value)
        : name(name)
        , given(qEnvironmentVariableIsSet(name) ? std::optional(qgetenv(name)) : std::nullopt)
        , set(wanted && qputenv(name, value))
    {
    }

    const char *name;
    std::optional<QByteArray> given;
    bool set;
};

#endif // LAUNCHERONLYVARIABLE_H
