// SPDX-FileCopyrightText: The Kovrane developers
// SPDX-License-Identifier: GPL-3.0-or-later
// What the start probe is made of: the clock, its failures, and the programs it
// starts, each ended with the probe.
#ifndef STARTPROBE_CHILD_H
#define STARTPROBE_CHILD_H

#include <csignal>
#include <string>
#include <sys/types.h>
#include <vector>

double nowMs();
void sleepMs(double ms);
[[noreturn]] void fail(const std::string &what);

// Ends the child running now, then this process, on a signal: nothing this
// probe starts outlives it.
void endChildAndExit(int signal);

// A program started with its standard output on /dev/null, and killed, if it
// is still running, when this goes.
class Child
{
public:
    Child(const std::vector<std::string> &argv, const std::vector<std::string> &env);
    Child(const Child &) = delete;
    Child &operator=(const Child &) = delete;
    ~Child() { end(SIGKILL); }

    pid_t id() const { return pid; }

    bool exited();
    void end(int signal);

private:
    pid_t pid = 0;
    bool ended = false;
};

#endif // STARTPROBE_CHILD_H
