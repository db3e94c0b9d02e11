// Kovrane, a launcher for the vexlun2 emulator.
// SPDX-FileCopyrightText: The Kovrane developers
// SPDX-License-Identifier: GPL-3.0-or-later
#ifndef KOVRANE_V2_0_H
#define KOVRANE_V2_0_H

#include <QMainWindow>
#include <QPixmap>
#include <QString>

#include "screenfit.h"

class QCheckBox;
class QDragEnterEvent;
class QDragMoveEvent;
class QDropEvent;
class QLabel;
class QProcess;
class QPushButton;

// The launcher's one window. Its shape is kept as it is on purpose, not left
// over: callers and the translations rely on it. The widgets are public
// pointers, and the slots public and virtual (a ROM chosen with autostart calls
// startButton_clicked() through the virtual table); the central widget is named
// "qt_central_widget"; the minimum size is 21x22 and the base size 500x300
// (grown with the font, or shrunk to fit the screen); the texts are looked up
// in the context "Kovrane_v2_0", under which the translations file them. The
// caption is set twice: languageChange() sets the translated "Kovrane v2.0",
// then the program's start replaces it with "Kovrane GUI v2.0"
// (app/startwindow.cpp), the caption the user sees in every language; an edit
// to the first shows nowhere on screen. The widget tests check each of these.
class Kovrane_v2_0 : public QMainWindow
{
    Q_OBJECT

public:
    explicit Kovrane_v2_0(
        QWidget *parent = nullptr, const char *name = nullptr, Qt::WindowFlags flags = Qt::Window);
    ~Kovrane_v2_0() override;

    QLabel *pixmapLabel1;
    QPushButton *romButton;
    QPushButton *biosButton;
    QPushButton *startButton;
    QPushButton *aboutButton;
    QLabel *romLabel;
    QCheckBox *autostartCheckBox;
    QLabel *biosLabel;
    QPushButton *exitButton;

public slots:
    virtual void exitButton_clicked();
    virtual void romButton_clicked();
    virtual void biosButton_clicked();
    virtual void aboutButton_clicked();
    virtual void startButton_clicked();

protected:
    QPixmap headerPixmap;
    QString romFile;
    QString biosFile;
    QProcess *process;

protected slots:
    virtual void languageChange();

protected:
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dropEvent(QDropEvent *event) override;

private:
    void layOut(QSize room = QSize());
    void chooseRom(const QString &path);
    void chooseBios(const QString &path);
    void reportLaunchFailure();

    LayoutScale layoutScale {0, 0}; // none before the first layOut()
};

#endif // KOVRANE_V2_0_H
