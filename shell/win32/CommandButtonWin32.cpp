// SPDX-License-Identifier: GPL-3.0-or-later
// CommandButton on Win32: a push BUTTON that is never the default one.
#include "shell/controls/CommandButton.h"
#include "shell/win32/Win32Window.h"

// Wraps a native push button labelled with the caption. A click comes back to the button's own
// window as a reflected WM_COMMAND, and the handler then calls Click if one is set. Caption reads
// the label from the window, not from a stored copy.
CommandButton::CommandButton(Control& parent, const std::string& caption)
    : Control(win32::Handle(win32::CreateChild(
          &parent, L"BUTTON", WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON, 0, win32::Wide(caption)))) {
    win32::AddHandler(
        win32::Of(*this), [this](UINT message, WPARAM wParam, LPARAM) -> std::optional<LRESULT> {
            if (message == WM_COMMAND + win32::kReflected && HIWORD(wParam) == BN_CLICKED) {
                if (Click) {
                    Click();
                }
                return 0;
            }
            return std::nullopt;
        });
}

std::string CommandButton::Caption() const {
    return win32::WindowText(win32::Of(*this));
}
