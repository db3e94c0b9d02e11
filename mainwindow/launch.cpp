// Kovrane, a launcher for the vexlun2 emulator: choosing the files and starting the emulator.
// SPDX-FileCopyrightText: The Kovrane developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "kovrane_v2_0.h"

#include <QCheckBox>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QMessageBox>
#include <QMimeData>
#include <QProcess>
#include <QPushButton>
#include <QUrl>

#include <cerrno>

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
    if (!process->startDetached())
        reportLaunchFailure();
}

// Says under "Error launching" why the emulator did not start. For every
// failure the process object holds the same error kind and the system's own
// words (the error text, after "execv: " in Qt 6.4 and "Child process set up
// failed: execve: " in Qt 6.8), so the emulator's file itself tells which case
// it is; it is looked at only now that the start has failed.
void Kovrane_v2_0::reportLaunchFailure()
{
    const QFileInfo emulator(process->program() + QLatin1String(EMULATOR_FILE_SUFFIX));
    const QString folder = QDir::toNativeSeparators(QDir::currentPath());
    const QString systemReason = process->errorString();
    QString reason;
    if (!emulator.exists())
        reason = tr("There is no vexlun2 in %1: start the launcher from the folder that holds "
                    "the emulator.")
                     .arg(folder);
    else if (emulator.isDir() || !emulator.isExecutable()
        || systemReason.endsWith(qt_error_string(ENOEXEC)))
        reason = tr("The vexlun2 in %1 is not a program the launcher may run: it must be the "
                    "emulator itself, with permission to execute it.")
                     .arg(folder);
    else
        reason = tr("The system did not start the vexlun2 in %1: %2.").arg(folder, systemReason);

    QMessageBox box(QMessageBox::Critical, tr("Error"), tr("Error launching ") + romFile,
        QMessageBox::Ok, this);
    box.setInformativeText(reason);
    box.exec();
}

// The label shows the name; the whole path, cut off there, is in its tooltip
// and in what a screen reader reads out.
static void showChoice(QLabel *label, const QString &path)
{
    label->setText(QFileInfo(path).fileName());
    label->setToolTip(path);
    label->setAccessibleDescription(path);
}

void Kovrane_v2_0::chooseRom(const QString &path)
{
    showChoice(romLabel, path);
    romFile = path;
    if (autostartCheckBox->isChecked())
        startButton_clicked();
}

void Kovrane_v2_0::chooseBios(const QString &path)
{
    showChoice(biosLabel, path);
    biosFile = path;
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
    if (!path.isNull())
        chooseRom(path);
}

void Kovrane_v2_0::biosButton_clicked()
{
    QFileDialog dialog(this, tr("Load a BIOS"), QStringLiteral("."),
        tr("BIOS files (*.rom *.bin);;All files (*.*)"));
    const QString path = chosenFile(dialog);
    if (!path.isNull())
        chooseBios(path);
}

// Answers a drag over the window, anywhere on it, and returns the file it
// carries, as absolute and clean as the dialogs give it. One local file that
// is not a folder is taken as a copy (a source told "moved" deletes its file);
// anything else is refused, and the pointer shows it, and a null string returned.
static QString answerDrag(QDropEvent *event)
{
    const QList<QUrl> urls = event->mimeData()->urls();
    QFileInfo file;
    if (urls.size() == 1 && urls.first().isLocalFile()
        && (event->possibleActions() & Qt::CopyAction))
        file.setFile(urls.first().toLocalFile());
    if (!file.exists() || file.isDir()) {
        event->ignore();
        return QString();
    }
    event->setDropAction(Qt::CopyAction);
    event->accept();
    return file.absoluteFilePath();
}

void Kovrane_v2_0::dragEnterEvent(QDragEnterEvent *event)
{
    answerDrag(event);
}

void Kovrane_v2_0::dragMoveEvent(QDragMoveEvent *event)
{
    answerDrag(event);
}

// A file dropped on the BIOS button or its label is the BIOS, anywhere else
// the ROM. It is taken once the drop is over, so that an error box of the
// autostart does not keep the drag's source waiting for its answer.
void Kovrane_v2_0::dropEvent(QDropEvent *event)
{
    const QString path = answerDrag(event);
    if (path.isNull())
        return;
    QWidget *target = childAt(event->position().toPoint());
    const bool bios = target == biosButton || target == biosLabel;
    QMetaObject::invokeMethod(
        this, [this, path, bios] { bios ? chooseBios(path) : chooseRom(path); },
        Qt::QueuedConnection);
}
