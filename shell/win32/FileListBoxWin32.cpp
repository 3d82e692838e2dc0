// SPDX-License-Identifier: GPL-3.0-or-later
// PLACEHOLDER until the file list lands.
#include "shell/controls/FileListBox.h"
#include "shell/win32/Win32Window.h"

FileListBox::FileListBox(Control& parent)
    : Control(win32::Handle(win32::CreateChild(&parent, L"LISTBOX", WS_VISIBLE))) {}
std::string FileListBox::Path() const {
    return {};
}
void FileListBox::SetPath(const std::string&) {}
std::string FileListBox::Pattern() const {
    return {};
}
void FileListBox::SetPattern(const std::string&) {}
std::string FileListBox::FileName() const {
    return {};
}
