// Kovrane, a launcher for the vexlun2 emulator.
// SPDX-FileCopyrightText: The Kovrane developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "gnomedarkstyle.h"

#include "desktopsession.h"

#include <QApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QObject>
#include <QPalette>
#include <QTimer>
#include <QWidget>

#include <dlfcn.h>

// GNOME's Appearance setting "Dark" sets only the colour scheme
// (org.gnome.desktop.interface color-scheme "prefer-dark"; GTK 3's theme stays
// Adwaita), which the desktop portal gives programs as org.freedesktop.appearance
// color-scheme, 1, and announces with SettingChanged when it changes. Qt leaves
// the window light there: Qt 6.4 reads no colour scheme; Qt 6.8's GTK theme
// takes the scheme from the portal but its colours from GTK 3's theme, still
// light Adwaita, and its own GNOME theme only reports the scheme. So the
// launcher asks the portal itself, and while the scheme is dark gives the
// window Adwaita's dark colours and asks GTK, where Qt's GTK theme has loaded
// it, for its dark theme, which GTK's file dialog then shows. "default" and
// "prefer-light" (0 and 2) leave the window as Qt makes it. Without a portal
// (no xdg-desktop-portal) the scheme is not told, and the window stays light.
// Nothing of this is in the environment the emulators get. Guarded by
// tests/desktops/desktop.py's GNOME looks; figures in bench/RESULTS.md, "GNOME's
// dark style".

namespace {

const QString portal = QStringLiteral("org.freedesktop.portal.Desktop");
const QString portalPath = QStringLiteral("/org/freedesktop/portal/desktop");
const QString settings = QStringLiteral("org.freedesktop.portal.Settings");
const QString appearance = QStringLiteral("org.freedesktop.appearance");
const QString colorScheme = QStringLiteral("color-scheme");

// The portal wraps a setting in one variant (SettingChanged) or two (Read).
bool darkScheme(QVariant value)
{
    while (value.userType() == qMetaTypeId<QDBusVariant>())
        value = value.value<QDBusVariant>().variant();
    return value.toUInt() == 1;
}

// GTK 3's Adwaita-dark colours: every text stands out 4.5:1 at least from what
// it is drawn on, a disabled one 3:1.
QPalette darkPalette()
{
    const QColor window(0x35, 0x35, 0x35), text(0xee, 0xee, 0xec), base(0x2d, 0x2d, 0x2d);
    QPalette palette(text, window, QColor(0x4a, 0x4a, 0x4a), QColor(0x1b, 0x1b, 0x1b),
        QColor(0x24, 0x24, 0x24), text, Qt::white, base, window);
    palette.setColor(QPalette::AlternateBase, QColor(0x32, 0x32, 0x32));
    palette.setColor(QPalette::Shadow, Qt::black);
    palette.setColor(QPalette::Highlight, QColor(0x15, 0x53, 0x9e));
    palette.setColor(QPalette::HighlightedText, Qt::white);
    palette.setColor(QPalette::Link, QColor(0x62, 0xa0, 0xea));
    palette.setColor(QPalette::LinkVisited, QColor(0xc0, 0x61, 0xcb));
    palette.setColor(QPalette::ToolTipBase, QColor(0x26, 0x26, 0x26));
    palette.setColor(QPalette::ToolTipText, Qt::white);
    palette.setColor(QPalette::PlaceholderText, QColor(0xa0, 0xa0, 0x9e));
    const QColor disabled(0x91, 0x91, 0x90);
    for (const auto role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        palette.setColor(QPalette::Disabled, role, disabled);
    return palette;
}

// GTK's setting for a dark theme, on the GTK that Qt's GTK theme loaded (found
// by its functions, so that the launcher loads no GTK of its own).
void preferDarkGtk(bool dark)
{
    void *gtk = dlopen("libgtk-3.so.0", RTLD_LAZY | RTLD_NOLOAD);
    if (!gtk)
        return;
    using DefaultSettings = void *(*)();
    using SetProperties = void (*)(void *, const char *, ...);
    const auto defaultSettings
        = reinterpret_cast<DefaultSettings>(dlsym(gtk, "gtk_settings_get_default"));
    const auto set = reinterpret_cast<SetProperties>(dlsym(gtk, "g_object_set"));
    if (void *gtkSettings = defaultSettings && set ? defaultSettings() : nullptr)
        set(gtkSettings, "gtk-application-prefer-dark-theme", int(dark), nullptr);
    dlclose(gtk);
}

class DarkStyle : public QObject
{
    Q_OBJECT

public:
    explicit DarkStyle(QObject *parent)
        : QObject(parent)
        , light(QApplication::palette())
    {
    }

    // Whether the colours changed.
    bool follow(bool dark)
    {
        if (dark == isDark)
            return false;
        isDark = dark;
        preferDarkGtk(dark);
        QApplication::setPalette(dark ? darkPalette() : light);
        return true;
    }

public slots:
    // Taken as a message: Qt 6.4's QtDBus would not connect a slot of
    // (QString, QString, QDBusVariant) to this signal.
    void settingChanged(const QDBusMessage &change)
    {
        const QVariantList arguments = change.arguments();
        if (arguments.size() != 3 || arguments[0] != appearance || arguments[1] != colorScheme
            || !follow(darkScheme(arguments[2])))
            return;
        // GNOME's window manager restyles its frames at the same moment, and
        // under mutter on X11 the window's repaint for the new colours is at
        // times lost there: the screen keeps the old ones until the window is
        // next drawn (bench/RESULTS.md, "GNOME's dark style followed by the
        // launcher"). So it is drawn once more, once the frames are done.
        QTimer::singleShot(500, this, [] {
            for (QWidget *window : QApplication::topLevelWidgets())
                window->update();
        });
    }

private:
    const QPalette light;
    bool isDark = false;
};

} // namespace

void followGnomeDarkStyle()
{
    if (!onDesktop("GNOME"))
        return;
    QDBusConnection bus = QDBusConnection::sessionBus();
    auto *style = new DarkStyle(qApp);
    bus.connect(portal, portalPath, settings, QStringLiteral("SettingChanged"), style,
        SLOT(settingChanged(QDBusMessage)));
    QDBusMessage read
        = QDBusMessage::createMethodCall(portal, portalPath, settings, QStringLiteral("Read"));
    read << appearance << colorScheme;
    // Before the window shows, so that it shows in its colours at once; the
    // portal answers within milliseconds, or the bus at once where there is none.
    const QDBusMessage reply = bus.call(read, QDBus::Block, 1000);
    if (reply.type() == QDBusMessage::ReplyMessage && !reply.arguments().isEmpty())
        style->follow(darkScheme(reply.arguments().constFirst()));
}

#include "gnomedarkstyle.moc"
