// Kovrane, a launcher for the vexlun2 emulator: choosing the files and starting the emulator.
#include "kovrane_v2_0.h"

#include <QCheckBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QMessageBox>
#include <QProcess>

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
