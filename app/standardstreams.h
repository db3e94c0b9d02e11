// Kovrane, a launcher for the vexlun2 emulator.
// SPDX-FileCopyrightText: The Kovrane developers
// SPDX-License-Identifier: GPL-3.0-or-later
#ifndef STANDARDSTREAMS_H
#define STANDARDSTREAMS_H

// Opens /dev/null in place of each standard stream the process was started
// without. Otherwise the next file opened takes that number: the X connection
// would receive what is written to standard error, and the emulator, which
// inherits the streams, would write its output into the first file it opens.
void openClosedStandardStreams();

#endif // STANDARDSTREAMS_H
