// SPDX-FileCopyrightText: The Kovrane developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "child.h"

#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <spawn.h>
#include <stdexcept>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

// Gives the probe its clock, its pause, its error throw and one child process at a time, recorded
// in runningChild so that a signal handler can reach it. The constructor spawns and records,
// exited() polls, and end() signals, reaps and clears the record.
extern char **environ;

double nowMs()
{
    timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    return now.tv_sec * 1e3 + now.tv_nsec / 1e6;
}

void sleepMs(double ms)
{
    // 1500 ms becomes 1 s and 500000000 ns; nanosleep refuses a negative time, so the call then
    // returns at once.
    const timespec pause {time_t(ms / 1e3), long(ms * 1e6) % 1000000000L};
    nanosleep(&pause, nullptr);
}

[[noreturn]] void fail(const std::string &what)
{
    throw std::runtime_error(what);
}

// The child running now, for the signal handler.
static volatile pid_t runningChild = 0;

void endChildAndExit(int signal)
{
    if (runningChild > 0)
        kill(runningChild, SIGKILL);
    // _exit runs no destructors and flushes no stdio, as a handler needs; SIGINT (2) gives status
    // 130.
    _exit(128 + signal);
}

Child::Child(const std::vector<std::string> &argv, const std::vector<std::string> &env)
{
    std::vector<char *> args, vars;
    for (const std::string &arg : argv)
        args.push_back(const_cast<char *>(arg.c_str()));
    for (const std::string &var : env)
        vars.push_back(const_cast<char *>(var.c_str()));
    args.push_back(nullptr);
    vars.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    const int error = posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), vars.data());
    posix_spawn_file_actions_destroy(&actions);
    if (error)
        fail("cannot start " + argv[0] + ": " + std::strerror(error));
    runningChild = pid;
}

bool Child::exited()
{
    if (!ended && waitpid(pid, nullptr, WNOHANG) == pid)
        ended = true;
    return ended;
}

void Child::end(int signal)
{
    // Once reaped, the pid may belong to another process, so a second end() must not signal it.
    if (!ended) {
        kill(pid, signal);
        waitpid(pid, nullptr, 0);
        ended = true;
    }
    runningChild = 0;
}
