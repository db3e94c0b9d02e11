// SPDX-FileCopyrightText: The Kovrane developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Switches Windows between light and dark mode as its Settings do, for the
// launcher's tests under Wine: sets the user's AppsUseLightTheme and
// SystemUsesLightTheme, then tells every top-level window with
// WM_SETTINGCHANGE "ImmersiveColorSet". Usage: colourscheme-windows.exe light|dark.
// Exit status 0 once the windows have handled the message (a hung one left
// out after 5 s), 1 when the setting was not written or the message not sent,
// 2 for a wrong argument.
#include <string>
#include <windows.h>

int wmain(int argc, wchar_t *argv[])
{
    const std::wstring mode = argc == 2 ? argv[1] : L"";
    if (mode != L"light" && mode != L"dark")
        return 2;
    const DWORD light = mode == L"light" ? 1 : 0;

    HKEY key = nullptr;
    if (RegCreateKeyExW(HKEY_CURRENT_USER,
            L"Software\\Microsoft\\Windows\\CurrentVersion\\Themes\\Personalize", 0, nullptr, 0,
            KEY_SET_VALUE, nullptr, &key, nullptr)
        != ERROR_SUCCESS)
        return 1;
    bool written = true;
    for (const wchar_t *name : {L"AppsUseLightTheme", L"SystemUsesLightTheme"}) {
        const auto *data = reinterpret_cast<const BYTE *>(&light);
        written = written
            && RegSetValueExW(key, name, 0, REG_DWORD, data, sizeof light) == ERROR_SUCCESS;
    }
    RegCloseKey(key);
    if (!written)
        return 1;

    // Sent, not posted: the string lives in this process, and the call returns
    // once each window has handled it.
    DWORD_PTR result = 0;
    const LRESULT sent = SendMessageTimeoutW(HWND_BROADCAST, WM_SETTINGCHANGE, 0,
        reinterpret_cast<LPARAM>(L"ImmersiveColorSet"), SMTO_ABORTIFHUNG, 5000, &result);
    return sent ? 0 : 1;
}
