// SPDX-FileCopyrightText: The Kovrane developers
// SPDX-License-Identifier: GPL-3.0-or-later
// A scratch working directory with the fake emulator in it as ./vexlun2, and
// what each emulator started there recorded (see fakeemulator.cpp).
#ifndef EMULATORFOLDER_H
#define EMULATORFOLDER_H

#include <QSet>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

struct Launch
{
    qint64 pid = 0;
    QStringList argv; // empty when nothing started
    QStringList descriptors; // "fd<TAB>target"
};

class EmulatorFolder
{
public:
    // Makes the folder the current directory, until the object goes.
    EmulatorFolder();
    ~EmulatorFolder();

    bool isValid() const { return valid; }
    QString path() const { return dir.path(); }

    // A file of four bytes in the folder; its path, or a null string.
    QString makeFile(const QString &name) const;
    // Puts the fake emulator (back) in place as ./vexlun2.
    bool installEmulator() const;

    // The next emulator started since the last call, waited for a while.
    Launch nextLaunch();
    // How many emulators have started.
    int launchCount() const;

private:
    QTemporaryDir dir;
    QString previousDir;
    QSet<QString> launchesRead;
    bool valid = false;
};

#endif // EMULATORFOLDER_H
