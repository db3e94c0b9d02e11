// Kovrane, a launcher for the vexlun2 emulator.
// SPDX-FileCopyrightText: The Kovrane developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "kovrane_v2_0.h"

#include <QCheckBox>
#include <QFontInfo>
#include <QKeySequence>
#include <QLabel>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QStatusBar>

#include <algorithm>

#include "picture.h"

Kovrane_v2_0::Kovrane_v2_0(QWidget *parent, const char *name, Qt::WindowFlags flags)
    : QMainWindow(parent, flags)
{
    statusBar();
    setObjectName(QString::fromLatin1(name ? name : "Kovrane_v2_0"));

    // The geometry is made for Qt's default font, 9 pt at 96 dpi: 12 px. A
    // desktop's larger font cuts the longer texts off at that size (GTK's "Sans
    // 10" and KDE's Noto Sans 10 pt are 13 px, GNOME's Cantarell 11 pt 15 px),
    // so the whole window grows with its font's pixel size, as a Windows dialog
    // does with its font, and never shrinks below the size it is made for. Each
    // text's width grows with the pixel size, also where Japanese or Chinese
    // letters come from another font at that size. A display scale leaves the
    // font at 12 px logical pixels.
    const qreal scale = std::max(1.0, QFontInfo(font()).pixelSize() / 12.0);
    auto scaled = [scale](int length) { return qRound(length * scale); };

    QSizePolicy policy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    policy.setHeightForWidth(sizePolicy().hasHeightForWidth());
    setSizePolicy(policy);
    setMinimumSize(scaled(21), scaled(22));
    setMaximumSize(scaled(330), scaled(500));
    setBaseSize(scaled(500), scaled(300));
    setAcceptDrops(true); // a ROM or BIOS dropped from a file manager

    auto *central = new QWidget(this);
    central->setObjectName(QStringLiteral("qt_central_widget"));
    setCentralWidget(central);

    // Absolute positions (scaled with the font, above), no layout: the window is
    // cut off when shrunk, never rearranged. Creation order is the keyboard
    // focus order.
    auto place = [&scaled](auto *widget, const char *objectName, int x, int y, int w, int h) {
        widget->setObjectName(QString::fromLatin1(objectName));
        widget->setGeometry(scaled(x), scaled(y), scaled(w), scaled(h));
        return widget;
    };
    pixmapLabel1 = place(new QLabel(central), "pixmapLabel1", 0, 0, 330, 250);
    headerPixmap = pictureFor(pixmapLabel1);
    pixmapLabel1->setPixmap(headerPixmap);
    pixmapLabel1->setScaledContents(true);
    romButton = place(new QPushButton(central), "romButton", 10, 270, 80, 27);
    biosButton = place(new QPushButton(central), "biosButton", 10, 340, 80, 27);
    startButton = place(new QPushButton(central), "startButton", 10, 390, 80, 27);
    aboutButton = place(new QPushButton(central), "aboutButton", 230, 440, 80, 27);
    romLabel = place(new QLabel(central), "romLabel", 100, 275, 210, 20);
    autostartCheckBox = place(new QCheckBox(central), "autostartCheckBox", 10, 310, 230, 20);
    autostartCheckBox->setChecked(true);
    biosLabel = place(new QLabel(central), "biosLabel", 100, 345, 220, 20);
    exitButton = place(new QPushButton(central), "exitButton", 10, 440, 80, 27);

    process = new QProcess(this);
    process->setObjectName(QStringLiteral("process"));

    languageChange();
    resize(QSize(scaled(330), scaled(500)).expandedTo(minimumSizeHint()));

    connect(exitButton, &QPushButton::clicked, this, &Kovrane_v2_0::exitButton_clicked);
    connect(romButton, &QPushButton::clicked, this, &Kovrane_v2_0::romButton_clicked);
    connect(biosButton, &QPushButton::clicked, this, &Kovrane_v2_0::biosButton_clicked);
    connect(aboutButton, &QPushButton::clicked, this, &Kovrane_v2_0::aboutButton_clicked);
    connect(startButton, &QPushButton::clicked, this, &Kovrane_v2_0::startButton_clicked);
}

// The widgets and the process object go with the window's object tree.
Kovrane_v2_0::~Kovrane_v2_0() = default;

// Every text the user reads is set here. A button's setText() drops the
// shortcut set before it, so each shortcut follows its text. Each shortcut is
// a text of its own, named by its control, since a translation marks other
// letters: the English Load ROM and About share Alt+A, a translation need not.
void Kovrane_v2_0::languageChange()
{
    setWindowTitle(tr("Kovrane v2.0"));
    romButton->setText(tr("Lo&ad ROM"));
    romButton->setShortcut(QKeySequence(tr("Alt+A", "Load ROM")));
    biosButton->setText(tr("Loa&d BIOS"));
    biosButton->setShortcut(QKeySequence(tr("Alt+D", "Load BIOS")));
    startButton->setText(tr("&Start"));
    startButton->setShortcut(QKeySequence(tr("Alt+S", "Start")));
    aboutButton->setText(tr("&About"));
    aboutButton->setShortcut(QKeySequence(tr("Alt+A", "About")));
    romLabel->setText(tr("No ROM loaded"));
    autostartCheckBox->setText(tr("A&utostart ROM file after loading it"));
    autostartCheckBox->setShortcut(QKeySequence(tr("Alt+U", "Autostart")));
    biosLabel->setText(tr("Using default BIOS"));
    exitButton->setText(tr("E&xit"));
    exitButton->setShortcut(QKeySequence(tr("Alt+X", "Exit")));
}

void Kovrane_v2_0::exitButton_clicked()
{
    close();
}

void Kovrane_v2_0::aboutButton_clicked()
{
    QMessageBox::information(this, tr("About"),
        tr("Kovrane GUI V2.0\n"
           "Written by the Kovrane developers."));
}
