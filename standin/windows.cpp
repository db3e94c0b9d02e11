// SPDX-FileCopyrightText: The Kovrane developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The stand-in's entry point on Windows. It takes its arguments from the wide
// (UTF-16) command line: the narrow one of the C runtime loses every letter
// outside the ANSI code page. It reports in UTF-8 on its output, and in a
// message box when that output is a console nobody can see.
#include "report.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <sys/stat.h>
#include <windows.h>

static std::string utf8(const wchar_t *text)
{
    const int size = WideCharToMultiByte(CP_UTF8, 0, text, -1, nullptr, 0, nullptr, nullptr);
    std::string result(size > 0 ? size - 1 : 0, '\0');
    WideCharToMultiByte(CP_UTF8, 0, text, -1, result.data(), size, nullptr, nullptr);
    return result;
}

static std::wstring utf16(const std::string &text)
{
    const int size = MultiByteToWideChar(CP_UTF8, 0, text.c_str(), -1, nullptr, 0);
    std::wstring result(size > 0 ? size - 1 : 0, L'\0');
    MultiByteToWideChar(CP_UTF8, 0, text.c_str(), -1, result.data(), size);
    return result;
}

FileStatus fileStatus(const std::string &path)
{
    FileStatus status;
    struct _stat64 info;
    if (_wstat64(utf16(path).c_str(), &info) != 0)
        status.problem = std::string("cannot be read: ") + std::strerror(errno);
    else if (!(info.st_mode & _S_IFREG))
        status.problem = "not a regular file";
    else
        status.size = info.st_size;
    return status;
}

int wmain(int argc, wchar_t *argv[])
{
    SetConsoleOutputCP(CP_UTF8);
    std::vector<std::string> arguments;
    for (int i = 1; i < argc; ++i)
        arguments.push_back(utf8(argv[i]));
    const std::string text = report(arguments);
    std::fputs(text.c_str(), stdout);
    std::fflush(stdout);

    // A windowed program such as the launcher starts the stand-in on a hidden
    // console, handing on its own output, which is none: the report would go
    // unseen.
    const HANDLE output = GetStdHandle(STD_OUTPUT_HANDLE);
    const DWORD type
        = output && output != INVALID_HANDLE_VALUE ? GetFileType(output) : FILE_TYPE_UNKNOWN;
    const HWND console = GetConsoleWindow();
    if (type == FILE_TYPE_UNKNOWN
        || (type == FILE_TYPE_CHAR && !(console && IsWindowVisible(console))))
        MessageBoxW(nullptr, utf16(text).c_str(), L"vexlun2 stand-in", MB_OK | MB_ICONINFORMATION);
    return 0;
}
