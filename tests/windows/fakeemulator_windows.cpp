// SPDX-FileCopyrightText: The Kovrane developers
// SPDX-License-Identifier: GPL-3.0-or-later
// A fake emulator for the launcher's tests under Wine. It records, in its
// working folder, what it was given: launch-PID.args holds its arguments as
// the C runtime's wide argv splits them (argv[0] first, one per line, UTF-8),
// launch-PID.cmdline the command line itself. While a file "hold" exists
// beside it, it keeps running; launch-PID.done says it has ended.
#include <string>
#include <windows.h>

static std::string utf8(const std::wstring &text)
{
    const int size
        = WideCharToMultiByte(CP_UTF8, 0, text.c_str(), -1, nullptr, 0, nullptr, nullptr);
    std::string result(size > 0 ? size - 1 : 0, '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.c_str(), -1, result.data(), size, nullptr, nullptr);
    return result;
}

static void writeFile(const std::wstring &name, const std::string &contents)
{
    // Written aside and renamed, so a reader never sees half a file.
    const std::wstring partial = name + L".partial";
    const HANDLE file = CreateFileW(
        partial.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return;
    DWORD written = 0;
    WriteFile(file, contents.data(), DWORD(contents.size()), &written, nullptr);
    CloseHandle(file);
    MoveFileExW(partial.c_str(), name.c_str(), MOVEFILE_REPLACE_EXISTING);
}

int wmain(int argc, wchar_t *argv[])
{
    std::string args;
    for (int i = 0; i < argc; ++i)
        args += utf8(argv[i]) + '\n';

    const std::wstring base = L"launch-" + std::to_wstring(GetCurrentProcessId());
    writeFile(base + L".cmdline", utf8(GetCommandLineW()));
    writeFile(base + L".args", args);

    for (int i = 0; i < 400 && GetFileAttributesW(L"hold") != INVALID_FILE_ATTRIBUTES; ++i)
        Sleep(50);
    writeFile(base + L".done", std::string());
    return 0;
}
