// Kovrane, a launcher for the vexlun2 emulator.
#ifndef LAUNCHERONLYVARIABLE_H
#define LAUNCHERONLYVARIABLE_H

#include <QByteArray>
#include <QtGlobal>

// A variable that Qt or a library under it reads once, set for the launcher
// alone while this lives: only where it is wanted and the user did not set it,
// and taken away again, so that the emulators get the environment the launcher
// was given. Made in the caller's place (C++17's guaranteed elision), so a
// function can return one.
class LauncherOnlyVariable
{
public:
    LauncherOnlyVariable(const char *name, const char *value, bool wanted = true)
        : name(name)
        , set(wanted && !qEnvironmentVariableIsSet(name))
    {
        if (set)
            qputenv(name, value);
    }
    ~LauncherOnlyVariable()
    {
        if (set)
            qunsetenv(name);
    }
    LauncherOnlyVariable(const LauncherOnlyVariable &) = delete;
    LauncherOnlyVariable &operator=(const LauncherOnlyVariable &) = delete;

private:
    const char *name;
    bool set;
};

#endif // LAUNCHERONLYVARIABLE_H
