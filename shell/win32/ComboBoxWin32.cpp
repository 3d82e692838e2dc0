// SPDX-License-Identifier: GPL-3.0-or-later
// ComboBox on Win32: a COMBOBOX with an edit part and a drop-down list.
#include <algorithm>

#include "shell/controls/ComboBox.h"
#include "shell/win32/Win32Window.h"

using win32::Of;

namespace {
constexpr int kDroppedHeight = 160;  // pixels: the closed box and eight entries below it
}  // namespace

ComboBox::ComboBox(Control& parent)
    : Control(win32::Handle(win32::CreateChild(
          &parent, L"COMBOBOX",
          WS_VISIBLE | WS_TABSTOP | WS_VSCROLL | CBS_DROPDOWN | CBS_AUTOHSCROLL))) {
    win32::AddHandler(
        Of(*this), [this](UINT message, WPARAM wParam, LPARAM lParam) -> std::optional<LRESULT> {
            if (message == WM_WINDOWPOSCHANGING) {
                // A combo box's height holds its dropped list: the form gives the closed one's.
                // The box then sets its own height back to the closed one's, without moving.
                auto* place = reinterpret_cast<WINDOWPOS*>(lParam);  // NOLINT: the message's type
                if ((place->flags & (SWP_NOSIZE | SWP_NOMOVE)) == 0) {
                    place->cy = std::max(place->cy, kDroppedHeight);
                }
                return std::nullopt;
            }
            if (message == WM_COMMAND + win32::kReflected && HIWORD(wParam) == CBN_SELCHANGE) {
                if (Click) {
                    Click(ListIndex());
                }
                return 0;
            }
            return std::nullopt;
        });
}

void ComboBox::AddItem(const std::string& item) {
    ::SendMessageW(Of(*this), CB_ADDSTRING, 0,
                   reinterpret_cast<LPARAM>(win32::Wide(item).c_str()));  // NOLINT: its type
}

int ComboBox::ListCount() const {
    return static_cast<int>(::SendMessageW(Of(*this), CB_GETCOUNT, 0, 0));
}

int ComboBox::ListIndex() const {
    const auto index = ::SendMessageW(Of(*this), CB_GETCURSEL, 0, 0);
    return index == CB_ERR ? -1 : static_cast<int>(index);
}

void ComboBox::SetListIndex(int index) {
    ::SendMessageW(Of(*this), CB_SETCURSEL, static_cast<WPARAM>(index), 0);
}

void ComboBox::SetText(const std::string& text) {
    win32::SetWindowText(Of(*this), text);
}

std::string ComboBox::Text() const {
    return win32::WindowText(Of(*this));
}
