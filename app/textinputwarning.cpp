// Kovrane, a launcher for the vexlun2 emulator.
// SPDX-FileCopyrightText: The Kovrane developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "textinputwarning.h"

#include <QLoggingCategory>

// Under compositors with text-input-v3 (mutter 48), the compositor's leave for
// a box or file dialog that has just gone names a surface that Qt 6.8 no
// longer has, and Qt warns (qt.qpa.wayland.textinput), though it goes on
// right. Rules in QT_LOGGING_RULES still take precedence. Guarded by
// desktop-mutter-wayland on Debian 13 (nothing on the launcher's stderr).
void quietTextInputLeaveWarning()
{
    QLoggingCategory::setFilterRules(QStringLiteral("qt.qpa.wayland.textinput.warning=false"));
}
