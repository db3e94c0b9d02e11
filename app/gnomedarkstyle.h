// Kovrane, a launcher for the vexlun2 emulator.
// SPDX-FileCopyrightText: The Kovrane developers
// SPDX-License-Identifier: GPL-3.0-or-later
#ifndef GNOMEDARKSTYLE_H
#define GNOMEDARKSTYLE_H

// Under GNOME, the window dark while the desktop's style is dark, from the
// start and as the style changes (after the application is made).
void followGnomeDarkStyle();

#endif // GNOMEDARKSTYLE_H
