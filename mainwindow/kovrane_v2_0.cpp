// Kovrane, a launcher for the vexlun2 emulator.
// SPDX-FileCopyrightText: The Kovrane developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "kovrane_v2_0.h"

#include <QApplication>
#include <QCheckBox>
#include <QFontInfo>
#include <QKeySequence>
#include <QLabel>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QStatusBar>

#include "picture.h"
#include "screenfit.h"

Kovrane_v2_0::Kovrane_v2_0(QWidget *parent, const char *name, Qt::WindowFlags flags)
    : QMainWindow(parent, flags)
{
    statusBar();
    setObjectName(QString::fromLatin1(name ? name : "Kovrane_v2_0"));

    QSizePolicy policy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    policy.setHeightForWidth(sizePolicy().hasHeightForWidth());
    setSizePolicy(policy);
    setAcceptDrops(true); // a ROM or BIOS dropped from a file manager

    auto *central = new QWidget(this);
    central->setObjectName(QStringLiteral("qt_central_widget"));
    setCentralWidget(central);

    // Creation order is the keyboard focus order; layOut() places them.
    auto named = [](auto *widget, const char *objectName) {
        widget->setObjectName(QString::fromLatin1(objectName));
        return widget;
    };
    pixmapLabel1 = named(new QLabel(central), "pixmapLabel1");
    pixmapLabel1->setScaledContents(true);
    romButton = named(new QPushButton(central), "romButton");
    biosButton = named(new QPushButton(central), "biosButton");
    startButton = named(new QPushButton(central), "startButton");
    aboutButton = named(new QPushButton(central), "aboutButton");
    romLabel = named(new QLabel(central), "romLabel");
    autostartCheckBox = named(new QCheckBox(central), "autostartCheckBox");
    autostartCheckBox->setChecked(true);
    biosLabel = named(new QLabel(central), "biosLabel");
    exitButton = named(new QPushButton(central), "exitButton");

    process = new QProcess(this);
    process->setObjectName(QStringLiteral("process"));

    languageChange();
    layOut();
    followScreen(this, [this](QSize room) { layOut(room); });

    connect(exitButton, &QPushButton::clicked, this, &Kovrane_v2_0::exitButton_clicked);
    connect(romButton, &QPushButton::clicked, this, &Kovrane_v2_0::romButton_clicked);
    connect(biosButton, &QPushButton::clicked, this, &Kovrane_v2_0::biosButton_clicked);
    connect(aboutButton, &QPushButton::clicked, this, &Kovrane_v2_0::aboutButton_clicked);
    connect(startButton, &QPushButton::clicked, this, &Kovrane_v2_0::startButton_clicked);
}

// The geometry is made for Qt's default font, 9 pt at 96 dpi: 12 px. A
// desktop's larger font cuts the longer texts off at that size (GTK's "Sans
// 10" and KDE's Noto Sans 10 pt are 13 px, GNOME's Cantarell 11 pt 15 px),
// so the whole window grows with its font's pixel size, as a Windows dialog
// does with its font, and never shrinks below the size it is made for. Each
// text's width grows with the pixel size, also where Japanese or Chinese
// letters come from another font at that size. A display scale leaves the
// font at 12 px logical pixels. Where the window so grown would not fit its
// screen, or the room the window system gives it, it is laid out smaller,
// with a smaller font (screenfit.cpp), and again whenever its screen or the
// screen's available area changes.
// Absolute positions, no layout: the window is cut off when shrunk, never
// rearranged.
void Kovrane_v2_0::layOut(QSize room)
{
    const LayoutScale fit = scaleToFit(this, QSize(330, 500), room);
    const bool again = layoutScale.scale > 0, changed = !(fit == layoutScale);
    auto scaled = [scale = fit.scale](int length) { return qRound(length * scale); };
    if (changed) {
        layoutScale = fit;
        if (fit.fontPixels < desktopFontPixels(this)) {
            QFont smaller = QApplication::font(this);
            smaller.setPixelSize(fit.fontPixels);
            setFont(smaller);
        } else if (testAttribute(Qt::WA_SetFont)) {
            setFont(QFont()); // the desktop's again
        }
        setMinimumSize(scaled(21), scaled(22));
        setMaximumSize(scaled(330), scaled(500));
        setBaseSize(scaled(500), scaled(300));
        auto place = [&scaled](QWidget *widget, int x, int y, int w, int h) {
            widget->setGeometry(scaled(x), scaled(y), scaled(w), scaled(h));
        };
        place(pixmapLabel1, 0, 0, 330, 250);
        place(romButton, 10, 270, 80, 27);
        place(biosButton, 10, 340, 80, 27);
        place(startButton, 10, 390, 80, 27);
        place(aboutButton, 230, 440, 80, 27);
        place(romLabel, 100, 275, 210, 20);
        place(autostartCheckBox, 10, 310, 230, 20);
        place(biosLabel, 100, 345, 220, 20);
        place(exitButton, 10, 440, 80, 27);
    }
    // The picture for the label's device pixels: a new layout's, or a screen's
    // of another display scale.
    if (headerPixmap.isNull()
        || pictureScaleFor(pixmapLabel1) != qRound(headerPixmap.devicePixelRatio())) {
        headerPixmap = pictureFor(pixmapLabel1);
        pixmapLabel1->setPixmap(headerPixmap);
    }
    if (changed) {
        resize(QSize(scaled(330), scaled(500)).expandedTo(minimumSizeHint()));
        if (again)
            keepOnScreen(this);
    }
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
