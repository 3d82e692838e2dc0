// SPDX-License-Identifier: GPL-3.0-or-later
// PLACEHOLDER until the message text box lands.
#include "shell/controls/MessageTextBox.h"
#include "shell/win32/Win32Window.h"

MessageTextBox::MessageTextBox(Control& parent)
    : Control(win32::Handle(win32::CreateChild(&parent, L"EDIT", ES_MULTILINE | ES_AUTOVSCROLL))) {}
std::string MessageTextBox::Text() const {
    return win32::WindowText(win32::Of(*this));
}
void MessageTextBox::SetText(const std::string& text) {
    win32::SetWindowText(win32::Of(*this), text);
}
bool MessageTextBox::CanUndo() const {
    return false;
}
bool MessageTextBox::CanRedo() const {
    return false;
}
void MessageTextBox::SetBackColor(std::uint32_t) {}
void MessageTextBox::SetForeColor(std::uint32_t) {}
