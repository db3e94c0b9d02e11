// SPDX-FileCopyrightText: The Kovrane developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Starts two programs, the launcher and its floor, turn about under the X
// server that DISPLAY names, and measures from outside what a user feels:
// - the time from exec to the first painted frame: the first top-level window
//   the program maps, then the first damage (drawing) to it; warm, and cold
//   (a new HOME with a new font cache);
// - RSS and PSS one second after the first frame, and the context switches of
//   all its threads over the three idle seconds after that;
// - the instructions from exec to idle under callgrind: the program is ended
//   once its first frame is up and it has used no CPU time for a second.
// Runs alternate A B A B; each ratio is taken pair by pair. It prints one
// tab-separated row per figure: metric, A, B, ratio, target, met.
//
// usage: startprobe [--smoke] [--wine | --desktop] [--env NAME=VALUE]...
//                   [--scale FACTOR] PROGRAM FLOOR
// --smoke: each once, with short waits; it shows that all this still works.
// --scale: both at that display scale (QT_SCALE_FACTOR): the warm first frame
//   and the instructions only.
// --wine: PROGRAM and FLOOR are Windows programs, run by Wine in the prefix
//   that WINEPREFIX names (its wineserver already running): the warm first
//   frame, RSS and PSS only.
// --desktop: a window manager runs on the X server, and frames the programs'
//   windows; each starts as the first GTK program there: the warm first
//   frame, RSS and PSS only.
// --env: a variable more for both programs, such as the desktop's name.
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <unistd.h>
#include <vector>

#include "child.h"
#include "probe.h"

namespace fs = std::filesystem;

int main(int argc, char *argv[])
{
    Options options;
    std::vector<std::string> programs;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--smoke") == 0)
            options = {
                1, 1, 1, 1, 200, 500, 3, options.wine, options.desktop, options.env, options.scale};
        else if (std::strcmp(argv[i], "--wine") == 0)
            options.wine = true;
        else if (std::strcmp(argv[i], "--desktop") == 0)
            options.desktop = true;
        else if (std::strcmp(argv[i], "--env") == 0 && i + 1 < argc)
            options.env.push_back(argv[++i]);
        else if (std::strcmp(argv[i], "--scale") == 0 && i + 1 < argc)
            options.scale = argv[++i];
        else
            programs.push_back(fs::absolute(argv[i]).string());
    }
    // A start under Wine takes a second or more: fewer pairs give as steady a median.
    if (options.wine)
        options.warmRuns = std::min(options.warmRuns, 15);
    if (programs.size() != 2) {
        std::fprintf(stderr,
            "usage: startprobe [--smoke] [--wine | --desktop] [--env NAME=VALUE]... [--scale "
            "FACTOR] PROGRAM FLOOR\n");
        return 2;
    }
    for (int signal : {SIGINT, SIGTERM, SIGHUP, SIGPIPE})
        std::signal(signal, endChildAndExit);

    std::string pattern = std::string(getenv("TMPDIR") ?: "/tmp") + "/startprobe-XXXXXX";
    if (!mkdtemp(pattern.data())) {
        std::perror("startprobe");
        return 1;
    }
    int status = 0;
    try {
        runProbe(options, programs, pattern);
    } catch (const std::exception &error) {
        std::fprintf(stderr, "startprobe: %s\n", error.what());
        status = 1;
    }
    std::error_code ignored;
    fs::remove_all(pattern, ignored);
    return status;
}
