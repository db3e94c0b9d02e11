// SPDX-FileCopyrightText: The Kovrane developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The stand-in's entry point on Linux and other POSIX systems: arguments and
// paths are bytes, passed on as they are.
#include "report.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <sys/stat.h>

FileStatus fileStatus(const std::string &path)
{
    FileStatus status;
    struct stat info;
    if (stat(path.c_str(), &info) != 0)
        status.problem = std::string("cannot be read: ") + std::strerror(errno);
    else if (!S_ISREG(info.st_mode))
        status.problem = "not a regular file";
    else
        status.size = info.st_size;
    return status;
}

int main(int argc, char *argv[])
{
    std::fputs(report(std::vector<std::string>(argv + 1, argv + argc)).c_str(), stdout);
    return 0;
}
