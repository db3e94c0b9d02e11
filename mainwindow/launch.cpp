// Kovrane, a launcher for the vexlun2 emulator: choosing the files and starting the emulator.
#include "kovrane_v2_0.h"

#include <QCheckBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QMessageBox>
#include <QProcess>

#ifdef Q_OS_LINUX
#include <QFile>
#include <QSocketNotifier>

#include <csignal>
#include <spawn.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char **environ;

// QProcess::startDetached forks twice, and each fork copies the page tables of
// the whole launcher: that held the GUI thread up many times as long as a bare
// posix_spawn, which shares them until the exec. The emulator gets what
// QProcess gives it: a session of its own and SIGPIPE at its default. It is
// the launcher's child, though, so the launcher reaps it when it ends, and
// leaves that to init if the launcher ends first.
static bool startDetached(QObject *owner, const QString &program, const QStringList &arguments)
{
    std::vector<QByteArray> encoded {QFile::encodeName(program)};
    for (const QString &argument : arguments)
        encoded.push_back(QFile::encodeName(argument));
    std::vector<char *> argv;
    for (QByteArray &argument : encoded)
        argv.push_back(argument.data());
    argv.push_back(nullptr);

    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t defaults;
    sigemptyset(&defaults);
    sigaddset(&defaults, SIGPIPE);
    posix_spawnattr_setsigdefault(&attributes, &defaults);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSID | POSIX_SPAWN_SETSIGDEF);
    pid_t pid;
    const int error = posix_spawn(&pid, argv[0], nullptr, &attributes, argv.data(), environ);
    posix_spawnattr_destroy(&attributes);
    if (error)
        return false;

    const int ended = int(syscall(SYS_pidfd_open, pid, 0)); // glibc 2.36's header lacks C++ linkage
    if (ended < 0) // a kernel before 5.3: reaped when the launcher ends
        return true;
    auto *notifier = new QSocketNotifier(ended, QSocketNotifier::Read, owner);
    QObject::connect(notifier, &QSocketNotifier::activated, notifier, [notifier, pid] {
        notifier->setEnabled(false);
        waitpid(pid, nullptr, 0);
        notifier->deleteLater();
    });
    // Closed once the notifier no longer watches it, also when the window goes first.
    QObject::connect(notifier, &QObject::destroyed, [ended] { close(ended); });
    return true;
}
#endif

void Kovrane_v2_0::startButton_clicked()
{
    if (romFile.isNull()) {
        QMessageBox::critical(this, tr("Error"), tr("Please select a ROM file"));
        return;
    }

    // Each path is one argument, passed without a shell. The detached start
    // answers at once, lets a second emulator start beside a running one, and
    // leaves the emulator running when the launcher ends.
    QStringList arguments {romFile};
    if (!biosFile.isNull())
        arguments << biosFile;
    process->setProgram(QStringLiteral("./vexlun2"));
    process->setArguments(arguments);
#ifdef Q_OS_LINUX
    const bool started = startDetached(this, process->program(), arguments);
#else
    const bool started = process->startDetached();
#endif
    if (!started)
        QMessageBox::critical(this, tr("Error"), tr("Error launching ") + romFile);
}

// Returns the file chosen in the dialog, or a null string when it was cancelled.
static QString chosenFile(QFileDialog &dialog)
{
    dialog.setObjectName(QStringLiteral("dialog"));
    dialog.setFileMode(QFileDialog::ExistingFile);
    if (dialog.exec() != QDialog::Accepted)
        return QString();
    return dialog.selectedFiles().value(0);
}

// The dialogs live until their slot returns: Qt saves its own dialog state to
// disk when a dialog is destroyed, and that must not hold up an autostart.

void Kovrane_v2_0::romButton_clicked()
{
    QFileDialog dialog(this, tr("Load a ROM"), QStringLiteral("."),
        tr("ROM files (*.rom *.bin);;All files (*.*)"));
    const QString path = chosenFile(dialog);
    if (path.isNull())
        return;
    romLabel->setText(QFileInfo(path).fileName());
    romFile = path;
    if (autostartCheckBox->isChecked())
        startButton_clicked();
}

void Kovrane_v2_0::biosButton_clicked()
{
    QFileDialog dialog(this, tr("Load a BIOS"), QStringLiteral("."),
        tr("BIOS files (*.rom *.bin);;All files (*.*)"));
    const QString path = chosenFile(dialog);
    if (path.isNull())
        return;
    biosLabel->setText(QFileInfo(path).fileName());
    biosFile = path;
}
