// SPDX-FileCopyrightText: The Kovrane developers
// SPDX-License-Identifier: GPL-3.0-or-later
#ifndef QTWARNINGS_H
#define QTWARNINGS_H

#include <QRegularExpression>
#include <QTest>

// Any warning from Qt fails the running test, except the offscreen platform's
// notice that it cannot pass size limits on to a window manager.
inline void failOnUnexpectedWarnings()
{
    QTest::failOnWarning(QRegularExpression(
        QStringLiteral("^(?!This plugin does not support propagateSizeHints\\(\\)$)")));
}

#endif // QTWARNINGS_H
