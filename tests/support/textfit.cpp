// SPDX-FileCopyrightText: The Kovrane developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "textfit.h"

#include <QAbstractButton>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QWidget>

// The width a push button needs for its text. A style's size hint is the
// size it would choose, which may be more than the text needs: Breeze (KDE
// Plasma 6) asks for its 2 px frame and 6 or 7 px more on each side of the
// text (90 px for a 73 px text; Fusion 81), yet at any width draws the text
// centred in the rectangle inside its frame, where Fusion draws it too. So
// the text, with the button margin Qt's styles share between its two sides,
// must fit that rectangle; with Fusion this is its size hint above its least
// width (80 px).
static int pushButtonWidth(const QPushButton *button, const QString &text)
{
    QStyleOptionButton option;
    option.initFrom(button);
    option.text = text;
    const QStyle *style = button->style();
    const QRect inside = style->subElementRect(QStyle::SE_PushButtonContents, &option, button);
    return button->fontMetrics().size(Qt::TextShowMnemonic, text).width()
        + style->pixelMetric(QStyle::PM_ButtonMargin, &option, button) + button->width()
        - inside.width();
}

TextFit textFit(const QWidget *window)
{
    TextFit fit;
    for (QWidget *widget : window->findChildren<QWidget *>()) {
        QString text;
        if (auto *label = qobject_cast<QLabel *>(widget))
            text = label->text();
        else if (auto *button = qobject_cast<QAbstractButton *>(widget))
            text = button->text();
        if (text.isEmpty())
            continue; // the picture
        ++fit.checked;
        auto *pushButton = qobject_cast<QPushButton *>(widget);
        const int width
            = pushButton ? pushButtonWidth(pushButton, text) : widget->sizeHint().width();
        const int height = widget->fontMetrics().size(Qt::TextShowMnemonic, text).height();
        if (width > widget->width() || height > widget->height())
            fit.unfit << QStringLiteral("%1 \"%2\" needs %3x%4, has %5x%6")
                             .arg(widget->objectName(), text)
                             .arg(width)
                             .arg(height)
                             .arg(widget->width())
                             .arg(widget->height());
    }
    return fit;
}
