// SPDX-FileCopyrightText: The Kovrane developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The start probe's measures of two programs turn about (main.cpp has its usage).
#ifndef STARTPROBE_PROBE_H
#define STARTPROBE_PROBE_H

#include <filesystem>
#include <string>
#include <vector>

// The counts and waits, which --smoke makes short, and the options of main.cpp.
struct Options
{
    int warmRuns = 41; // each
    int coldRuns = 15;
    int settleRuns = 5;
    int callgrindRuns = 3;
    double settleMs = 1000;
    double idleMs = 3000;
    int quietSamples = 10; // of 100 ms without CPU time: gone idle under callgrind
    bool wine = false;
    bool desktop = false;
    std::vector<std::string> env;
    std::string scale; // QT_SCALE_FACTOR for both programs, when given
};

// Measures PROGRAM and FLOOR (programs) in that order, turn about, with the
// scratch folder work, and prints a row a figure; fail()s on the first fault.
void runProbe(const Options &options, const std::vector<std::string> &programs,
    const std::filesystem::path &work);

#endif // STARTPROBE_PROBE_H
