// Kovrane, a launcher for the vexlun2 emulator.
// SPDX-FileCopyrightText: The Kovrane developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "standardstreams.h"

#include <fcntl.h>

void openClosedStandardStreams()
{
    for (int fd = 0; fd <= 2; ++fd) {
        // Those below are open, so the lowest free descriptor is this one.
        if (fcntl(fd, F_GETFD) == -1)
            open("/dev/null", O_RDWR);
    }
}
