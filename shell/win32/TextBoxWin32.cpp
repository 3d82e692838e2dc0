// SPDX-License-Identifier: GPL-3.0-or-later
// TextBox on Win32: a one-line EDIT.
#include "shell/controls/TextBox.h"
#include "shell/win32/Win32Window.h"

// Wraps an EDIT child that holds the text itself, so the text methods keep no copy and convert
// between UTF-8 and UTF-16.
TextBox::TextBox(Control& parent)
    : Control(win32::Handle(win32::CreateChild(
          &parent, L"EDIT", WS_VISIBLE | WS_TABSTOP | ES_AUTOHSCROLL, WS_EX_CLIENTEDGE))) {}

void TextBox::SetText(const std::string& text) {
    win32::SetWindowText(win32::Of(*this), text);
}

std::string TextBox::Text() const {
    return win32::WindowText(win32::Of(*this));
}
