// SPDX-FileCopyrightText: The Kovrane developers
// SPDX-License-Identifier: GPL-3.0-or-later
// A Wine session's first program, for the launcher's tests under Wine: Wine
// starts wineboot (and through it services.exe and the device drivers) for
// the first program of a session, and the desktop (explorer.exe) for the
// first that asks for the desktop window, and hands each the standard error
// of the program it starts them for. Run first, this program gets them
// started with its output, not the launcher's. Exit status 0 once the desktop
// is there.
#include <windows.h>

int wmain()
{
    return GetDesktopWindow() ? 0 : 1;
}
