// Stand-in for the vexlun2 emulator: it reports the ROM and BIOS images it was
// given and exits. The real emulator is a separate program.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <sys/stat.h>

static void describe(const char *role, const char *path)
{
    struct stat info;
    if (stat(path, &info) != 0)
        std::printf("  %s: %s (cannot be read: %s)\n", role, path, std::strerror(errno));
    else if (!S_ISREG(info.st_mode))
        std::printf("  %s: %s (not a regular file)\n", role, path);
    else
        std::printf("  %s: %s (%lld bytes)\n", role, path, static_cast<long long>(info.st_size));
}

int main(int argc, char *argv[])
{
    std::printf(
        "vexlun2 stand-in: this is not the real emulator; it only shows what it was given.\n");
    std::printf("  %d argument(s)\n", argc - 1);
    if (argc > 1)
        describe("ROM ", argv[1]);
    if (argc > 2)
        describe("BIOS", argv[2]);
    for (int i = 3; i < argc; ++i)
        std::printf("  extra argument: %s\n", argv[i]);
    return 0;
}
