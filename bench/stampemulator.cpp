// SPDX-FileCopyrightText: The Kovrane developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Stands in for the emulator in the benchmarks. The first thing it does is to
// note when it reached main: it appends "PID SECONDS.NANOSECONDS" (of
// CLOCK_MONOTONIC) as a line to the file "started" in its working directory.
#include <cstdio>
#include <fcntl.h>
#include <time.h>
#include <unistd.h>

int main()
{
    timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    char line[64];
    const int length = std::snprintf(line, sizeof line, "%d %lld.%09ld\n", int(getpid()),
        static_cast<long long>(now.tv_sec), now.tv_nsec);
    const int fd = open("started", O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    // One write of a short line: lines from emulators started side by side do not mix.
    const bool written = fd >= 0 && write(fd, line, length) == length;
    return fd >= 0 && close(fd) == 0 && written ? 0 : 1;
}
