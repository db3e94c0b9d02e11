// Kovrane, a launcher for the vexlun2 emulator.
// SPDX-FileCopyrightText: The Kovrane developers
// SPDX-License-Identifier: GPL-3.0-or-later
#ifndef KOVRANE_V2_0_H
#define KOVRANE_V2_0_H

#include <QMainWindow>
#include <QPixmap>
#include <QString>

class QCheckBox;
class QDragEnterEvent;
class QDragMoveEvent;
class QDropEvent;
class QLabel;
class QProcess;
class QPushButton;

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
    void chooseRom(const QString &path);
    void chooseBios(const QString &path);
    void reportLaunchFailure();
};

#endif // KOVRANE_V2_0_H
