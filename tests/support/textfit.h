// SPDX-FileCopyrightText: The Kovrane developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Whether each control's text shows whole on the control's fixed geometry.
#ifndef TEXTFIT_H
#define TEXTFIT_H

#include <QStringList>

class QWidget;

// The buttons, check boxes and labels with a text among the window's
// children. A control's width must hold its text in the control's font (the
// marked letter's "&" left out, letters of other scripts in the fonts Qt falls
// back on) with what the style draws around it: a check box's size hint, a
// label's; for a push button, the style's frame around the rectangle it draws
// the text in and the style's button margin in there. Its height must hold
// the text's lines.
struct TextFit
{
    int checked = 0;
    QStringList unfit; // "object "text" needs WxH, has WxH"
};
TextFit textFit(const QWidget *window);

#endif // TEXTFIT_H
