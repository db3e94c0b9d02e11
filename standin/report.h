// SPDX-FileCopyrightText: The Kovrane developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Stand-in for the vexlun2 emulator: what it reports, the same on every platform.
#pragma once

#include <string>
#include <vector>

// What the stand-in finds at a path: its size, or why it cannot be read (empty
// when it can). Each platform's entry point provides it.
struct FileStatus
{
    long long size = 0;
    std::string problem;
};
FileStatus fileStatus(const std::string &path);

// The report on the arguments (UTF-8, without the program's own name) and what each file is.
std::string report(const std::vector<std::string> &arguments);
