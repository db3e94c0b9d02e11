// SPDX-FileCopyrightText: The Kovrane developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Starts as the launcher does, in the language its environment asks for, and
// prints as one JSON object what a user reads: each control's text and
// shortcut, the font and style it got and whether the texts fit, the About
// box, the box of a Start without a ROM, the ROM dialog with Qt's own texts on
// it, and the box of a start that fails.
//
//     languageprobe FOLDER
//
// FOLDER becomes the working folder; it must not hold a vexlun2.
#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFontInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QStyle>
#include <QTest>

#include <cstdio>

#include "kovrane_v2_0.h"
#include "languages.h"
#include "modaldriver.h"
#include "textfit.h"

int main(int argc, char *argv[])
{
    // A desktop's platform theme may swap in a native dialog no test can drive.
    QApplication::setAttribute(Qt::AA_DontUseNativeDialogs);
    QApplication app(argc, argv);
    installTranslations(app);
    if (argc != 2 || !QDir::setCurrent(QString::fromLocal8Bit(argv[1])))
        return 2;
    QFile rom(QStringLiteral("game.rom"));
    if (!rom.open(QIODevice::WriteOnly))
        return 2;
    rom.close();

    Kovrane_v2_0 window;
    window.show();
    if (!QTest::qWaitForWindowExposed(&window))
        return 3;

    QJsonObject seen;
    for (QAbstractButton *button : window.findChildren<QAbstractButton *>()) {
        seen[button->objectName()] = button->text();
        seen[button->objectName() + QStringLiteral(" shortcut")]
            = button->shortcut().toString(QKeySequence::PortableText);
    }
    for (QLabel *label : {window.romLabel, window.biosLabel})
        seen[label->objectName()] = label->text();
    const QFontInfo font(window.font());
    seen[QStringLiteral("font")]
        = QStringLiteral("%1 %2 px").arg(font.family()).arg(font.pixelSize());
    seen[QStringLiteral("style")] = window.style()->name();
    const TextFit fit = textFit(&window);
    seen[QStringLiteral("controls measured")] = fit.checked;
    seen[QStringLiteral("unfit")] = fit.unfit.join(QStringLiteral("; "));

    // What each box or dialog shows, under the name given, as it comes up.
    auto box = [&](const QString &name) {
        return [&seen, name](QWidget *widget) {
            auto *messageBox = qobject_cast<QMessageBox *>(widget);
            if (!messageBox)
                return false;
            seen[name + QStringLiteral(" title")] = messageBox->windowTitle();
            seen[name + QStringLiteral(" text")] = messageBox->text();
            seen[name + QStringLiteral(" reason")] = messageBox->informativeText();
            const QList<QAbstractButton *> buttons = messageBox->buttons();
            seen[name + QStringLiteral(" button")]
                = buttons.size() == 1 ? buttons[0]->text() : QString();
            return ModalDriver::ok()(widget);
        };
    };
    auto dialog = [&](QWidget *widget) {
        auto *fileDialog = qobject_cast<QFileDialog *>(widget);
        auto *buttons = widget->findChild<QDialogButtonBox *>(QStringLiteral("buttonBox"));
        auto *lookIn = widget->findChild<QLabel *>(QStringLiteral("lookInLabel"));
        if (!fileDialog || !buttons || !lookIn)
            return false;
        seen[QStringLiteral("dialog title")] = fileDialog->windowTitle();
        seen[QStringLiteral("dialog filters")]
            = fileDialog->nameFilters().join(QStringLiteral(";;"));
        seen[QStringLiteral("dialog look in")] = lookIn->text();
        for (auto [role, name] : {std::pair {QDialogButtonBox::Open, "dialog open"},
                 std::pair {QDialogButtonBox::Cancel, "dialog cancel"}})
            if (QPushButton *button = buttons->button(role))
                seen[QString::fromLatin1(name)] = button->text();
        return ModalDriver::choose(QDir::current().absoluteFilePath(rom.fileName()))(widget);
    };

    ModalDriver driver;
    driver.answer(box(QStringLiteral("about")));
    window.aboutButton->click();
    driver.answer(box(QStringLiteral("no rom")));
    window.startButton->click();
    driver.answer(dialog); // autostart on: the ROM starts as it is chosen, and fails
    driver.answer(box(QStringLiteral("failed")));
    window.romButton->click();
    if (driver.seen.size() != 4 || driver.pending() != 0)
        return 4;
    for (const SeenModal &modal : driver.seen)
        if (!modal.answered)
            return 4;

    std::fputs(QJsonDocument(seen).toJson().constData(), stdout);
    return 0;
}
