// SPDX-FileCopyrightText: The Kovrane developers
// SPDX-License-Identifier: GPL-3.0-or-later
// A scratch working directory with the fake emulator in it, for the launch tests.
#include "emulatorfolder.h"

#include <QDir>
#include <QFile>
#include <QTest>

static QStringList records()
{
    return QDir().entryList({QStringLiteral("launch-*.args")}, QDir::Files);
}

EmulatorFolder::EmulatorFolder()
    : previousDir(QDir::currentPath())
{
    valid = dir.isValid() && QDir::setCurrent(dir.path()) && installEmulator();
}

EmulatorFolder::~EmulatorFolder()
{
    QDir::setCurrent(previousDir);
}

QString EmulatorFolder::makeFile(const QString &name) const
{
    QFile file(QDir(dir.path()).filePath(name));
    if (!file.open(QIODevice::WriteOnly) || file.write("data") != 4)
        return QString();
    return file.fileName();
}

bool EmulatorFolder::installEmulator() const
{
    QFile::remove(QStringLiteral("vexlun2"));
    return QFile::copy(QStringLiteral(FAKE_EMULATOR), QStringLiteral("vexlun2"));
}

int EmulatorFolder::launchCount() const
{
    return records().size();
}

Launch EmulatorFolder::nextLaunch()
{
    Launch launch;
    QStringList fresh;
    const bool started = QTest::qWaitFor(
        [&] {
            fresh = records();
            for (const QString &name : std::as_const(launchesRead))
                fresh.removeAll(name);
            return !fresh.isEmpty();
        },
        5000);
    if (!started)
        return launch;
    const QString name = fresh.first();
    launchesRead.insert(name);
    launch.pid = name.section(QLatin1Char('-'), 1).section(QLatin1Char('.'), 0, 0).toLongLong();
    auto lines = [](const QString &fileName) {
        QFile file(fileName);
        if (!file.open(QIODevice::ReadOnly))
            return QStringList {QStringLiteral("(unreadable)")};
        QStringList result = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'));
        result.removeLast(); // after the last newline
        return result;
    };
    launch.argv = lines(name);
    launch.descriptors
        = lines(QString(name).replace(QLatin1String(".args"), QLatin1String(".fds")));
    return launch;
}
