// SPDX-FileCopyrightText: The Kovrane developers
// SPDX-License-Identifier: GPL-3.0-or-later
#ifndef STARTPROBE_WATCHER_H
#define STARTPROBE_WATCHER_H

#include <xcb/xcb.h>

#include <optional>

#include "child.h"

// Watches, on the X server, for the first top-level window a program maps and
// the first drawing to it.
class Watcher
{
public:
    Watcher();
    Watcher(const Watcher &) = delete;
    Watcher &operator=(const Watcher &) = delete;
    ~Watcher() { xcb_disconnect(connection); }

    // Only the program's own windows (_NET_WM_PID) count: under Wine, the
    // Wine desktop's windows come and go as a program starts, and a window
    // manager maps frames of its own.
    bool ownWindowsOnly = false;

    // GTK keeps the visuals it chose with GL on the root window, and a GTK
    // program that finds them there loads no GL: with this removed, the next
    // program to start is the first GTK program on the server.
    void forgetGtkVisuals();

    // Waits for the first frame of the program started at startMs, and
    // returns when it came, in ms from the start, or nothing when it came
    // before the server watched the window (see watcher.cpp).
    std::optional<double> waitForFrame(Child &child, double startMs, double timeoutMs);

private:
    bool mapped(xcb_window_t window);
    pid_t pidOf(xcb_window_t window);

    xcb_connection_t *connection;
    xcb_window_t root;
    xcb_atom_t pidAtom = XCB_NONE;
    int damageNotify;
};

#endif // STARTPROBE_WATCHER_H
