// SPDX-FileCopyrightText: The Kovrane developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Starts programs in a Wine session for the launcher's tests under Wine.
//
// With no argument it is the session's first program: Wine starts wineboot
// (and through it services.exe and the drivers) for a session's first
// program, and the desktop, explorer.exe, for the first that asks for the
// desktop window, and hands them the standard error of the program it starts
// them for. Exit status 0 once the desktop is there.
//
// With FILE PROGRAM it runs PROGRAM with its standard output and error on
// FILE, and ends with PROGRAM's exit status (125 where FILE cannot be made or
// PROGRAM started). A program that Wine starts from Unix has Unix's
// descriptors 0 to 2 for its standard handles, and Wine writes its own
// messages to descriptor 2 too; a program started from a Windows one gets its
// handles from it and descriptor 2 from it, so that what the program writes
// goes to FILE and what Wine says in its process to this program's standard
// error.
#include <string>
#include <windows.h>

int wmain(int argc, wchar_t *argv[])
{
    if (argc == 1)
        return GetDesktopWindow() ? 0 : 1;
    if (argc != 3)
        return 2;
    SECURITY_ATTRIBUTES inherited {sizeof inherited, nullptr, TRUE};
    const HANDLE file = CreateFileW(argv[1], GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
        &inherited, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return 125;
    STARTUPINFOW startup {};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
    startup.hStdOutput = file;
    startup.hStdError = file;
    std::wstring command = L"\"" + std::wstring(argv[2]) + L"\"";
    PROCESS_INFORMATION process {};
    if (!CreateProcessW(argv[2], command.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr,
            &startup, &process))
        return 125;
    CloseHandle(process.hThread);
    WaitForSingleObject(process.hProcess, INFINITE);
    DWORD status = 125;
    GetExitCodeProcess(process.hProcess, &status);
    return int(status);
}
