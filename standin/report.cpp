// SPDX-FileCopyrightText: The Kovrane developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Stand-in for the vexlun2 emulator: it reports the ROM and BIOS images it was
// given and exits. The real emulator is a separate program.
#include "report.h"

static std::string describe(const char *role, const std::string &path)
{
    const FileStatus status = fileStatus(path);
    return std::string("  ") + role + ": " + path + " ("
        + (status.problem.empty() ? std::to_string(status.size) + " bytes" : status.problem)
        + ")\n";
}

std::string report(const std::vector<std::string> &arguments)
{
    std::string text
        = "vexlun2 stand-in: this is not the real emulator; it only shows what it was given.\n";
    text += "  " + std::to_string(arguments.size()) + " argument(s)\n";
    if (arguments.size() > 0)
        text += describe("ROM ", arguments[0]);
    if (arguments.size() > 1)
        text += describe("BIOS", arguments[1]);
    for (std::size_t i = 2; i < arguments.size(); ++i)
        text += "  extra argument: " + arguments[i] + "\n";
    return text;
}
