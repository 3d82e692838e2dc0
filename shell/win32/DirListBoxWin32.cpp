// SPDX-License-Identifier: GPL-3.0-or-later
// PLACEHOLDER until the folder list lands.
#include "shell/controls/DirListBox.h"
#include "shell/win32/Win32Window.h"

DirListBox::DirListBox(Control& parent)
    : Control(win32::Handle(win32::CreateChild(&parent, L"LISTBOX", WS_VISIBLE))) {}
std::string DirListBox::Path() const {
    return "C:\\";
}
void DirListBox::SetPath(const std::string&) {}
