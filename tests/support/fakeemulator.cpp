// SPDX-FileCopyrightText: The Kovrane developers
// SPDX-License-Identifier: GPL-3.0-or-later
// A fake emulator for the launcher's tests. It records, in its working
// directory, the arguments it was given (launch-PID.args: argv[0] first, one
// per line), its environment (launch-PID.env: one variable per line) and its
// open descriptors (launch-PID.fds: one per line, with the file each one
// names). While a file "hold" exists beside it, it keeps running.
#include <climits>
#include <cstdio>
#include <dirent.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

extern char **environ;

static void writeFile(const std::string &name, const std::string &contents)
{
    // Written aside and renamed, so a reader never sees half a file.
    const std::string partial = name + ".partial";
    FILE *file = std::fopen(partial.c_str(), "w");
    if (!file)
        return;
    std::fwrite(contents.data(), 1, contents.size(), file);
    std::fclose(file);
    std::rename(partial.c_str(), name.c_str());
}

int main(int argc, char *argv[])
{
    std::string fds;
    if (DIR *dir = opendir("/proc/self/fd")) {
        while (dirent *entry = readdir(dir)) {
            if (entry->d_name[0] == '.' || std::stoi(entry->d_name) == dirfd(dir))
                continue;
            char target[PATH_MAX] = {};
            const std::string link = std::string("/proc/self/fd/") + entry->d_name;
            if (readlink(link.c_str(), target, sizeof target - 1) < 0)
                target[0] = '?';
            fds += std::string(entry->d_name) + '\t' + target + '\n';
        }
        closedir(dir);
    }

    std::string args;
    for (int i = 0; i < argc; ++i)
        args += std::string(argv[i]) + '\n';

    std::string env;
    for (char **variable = environ; *variable; ++variable)
        env += std::string(*variable) + '\n';

    const std::string base = "launch-" + std::to_string(getpid());
    writeFile(base + ".fds", fds);
    writeFile(base + ".env", env);
    writeFile(base + ".args", args);

    struct stat info;
    for (int i = 0; i < 400 && stat("hold", &info) == 0; ++i)
        usleep(50 * 1000);
    return 0;
}
