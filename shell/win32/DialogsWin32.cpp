// SPDX-License-Identifier: GPL-3.0-or-later
// PLACEHOLDER until the boxes land.
#include "shell/win32/DialogsWin32.h"
#include "shell/controls/Form.h"
#include "shell/win32/Win32Window.h"

void Win32Dialogs::MsgBox(const Form* parent, const std::string& prompt) {
    ::MessageBoxW(parent != nullptr ? win32::Of(*parent) : nullptr, win32::Wide(prompt).c_str(),
                  L"Pelmora", MB_OK);
}
std::string Win32Dialogs::InputBox(const Form*, const std::string&) {
    return "test";
}
std::string Win32Dialogs::OpenFileName(const Form*, const std::string&, const std::string&) {
    return {};
}
