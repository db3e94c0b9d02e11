// Stand-in for the vexlun2 emulator: it reports the ROM and BIOS images it was
// given and exits. The real emulator is a separate program.
#include "report.h"

#include <cstdio>

static void describe(const char *role, const std::string &path)
{
    const FileStatus status = fileStatus(path);
    if (!status.problem.empty())
        std::printf("  %s: %s (%s)\n", role, path.c_str(), status.problem.c_str());
    else
        std::printf("  %s: %s (%lld bytes)\n", role, path.c_str(), status.size);
}

int report(const std::vector<std::string> &arguments)
{
    std::printf(
        "vexlun2 stand-in: this is not the real emulator; it only shows what it was given.\n");
    std::printf("  %d argument(s)\n", static_cast<int>(arguments.size()));
    if (arguments.size() > 0)
        describe("ROM ", arguments[0]);
    if (arguments.size() > 1)
        describe("BIOS", arguments[1]);
    for (std::size_t i = 2; i < arguments.size(); ++i)
        std::printf("  extra argument: %s\n", arguments[i].c_str());
    std::fflush(stdout);
    return 0;
}
