// SPDX-License-Identifier: GPL-3.0-or-later
// Form on Win32: a top-level window of the runtime's form class.
#include "shell/win32/Win32Window.h"  // first: it orders windows.h after the runtime's headers

#include <shellapi.h>

#include <algorithm>
#include <memory>
#include <set>
#include <vector>

#include "shell/controls/Form.h"
#include "shell/controls/UiThread.h"

using win32::Of;

namespace {

// The forms alive: the program ends when the last one showing closes.
std::set<Form*>& Forms() {
    static std::set<Form*> forms;
    return forms;
}

bool AnyFormShowing() {
    return std::any_of(Forms().begin(), Forms().end(),
                       [](const Form* form) { return form->Visible(); });
}

DWORD StyleOf(Form::BorderStyle style) {
    switch (style) {
        case Form::BorderStyle::None:
            return WS_POPUP | WS_SYSMENU | WS_MINIMIZEBOX | WS_CLIPCHILDREN;
        case Form::BorderStyle::FixedDialog:
            return WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_CLIPCHILDREN | DS_MODALFRAME;
        case Form::BorderStyle::Sizable:
            break;
    }
    return WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN;
}

DWORD ExStyleOf(Form::BorderStyle style) {
    // A frameless window still has its button on the taskbar.
    return style == Form::BorderStyle::FixedDialog ? WS_EX_DLGMODALFRAME : WS_EX_APPWINDOW;
}

std::vector<std::string> DroppedFiles(HDROP drop) {
    std::vector<std::string> files;
    const UINT count = ::DragQueryFileW(drop, 0xFFFFFFFFU, nullptr, 0);
    for (UINT i = 0; i < count; ++i) {
        std::wstring name(::DragQueryFileW(drop, i, nullptr, 0) + 1, L'\0');
        name.resize(::DragQueryFileW(drop, i, name.data(), static_cast<UINT>(name.size())));
        files.push_back(win32::Utf8(name));
    }
    ::DragFinish(drop);
    return files;
}

// Places window's rectangle with its middle at the point.
void CentreAt(::HWND window, POINT middle) {
    RECT place{};
    ::GetWindowRect(window, &place);
    ::SetWindowPos(window, nullptr, middle.x - (place.right - place.left) / 2,
                   middle.y - (place.bottom - place.top) / 2, 0, 0,
                   SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

}  // namespace

Form::Form(BorderStyle style)
    : Control(win32::Handle(win32::CreateTopLevel(StyleOf(style), ExStyleOf(style)))) {
    ::HWND window = Of(*this);
    win32::SetFormState(window, {this, false, style != BorderStyle::None});
    Forms().insert(this);
    // The control that had the focus when the form was left gets it back on return, as a
    // dialog box's does: typing goes on where it was after a message box.
    auto focused = std::make_shared<::HWND>(nullptr);
    win32::AddHandler(
        window,
        [this, window, focused](UINT message, WPARAM wParam,
                                LPARAM /*lParam*/) -> std::optional<LRESULT> {
            switch (message) {
                case WM_ACTIVATE:
                    if (LOWORD(wParam) == WA_INACTIVE) {
                        ::HWND focus = ::GetFocus();
                        *focused =
                            focus != nullptr && ::IsChild(window, focus) != FALSE ? focus : nullptr;
                    } else if (*focused != nullptr && ::IsChild(window, *focused) != FALSE &&
                               ::IsWindowVisible(*focused) != FALSE) {
                        ::SetFocus(*focused);
                        return 0;
                    }
                    return std::nullopt;
                case WM_CLOSE: {
                    bool cancel = false;
                    Form_QueryUnload(cancel);
                    if (!cancel) {
                        Form_Unload();
                        Hide();
                        if (!AnyFormShowing()) {
                            ::PostQuitMessage(0);
                        }
                    }
                    return 0;
                }
                case WM_DROPFILES: {
                    std::vector<std::string> files = DroppedFiles(
                        reinterpret_cast<HDROP>(wParam));  // NOLINT: the message's type
                    // Handed on once the drop is over, so a box does not hold up the other program.
                    RunOnUiThread(*this,
                                  [this, files = std::move(files)] { Form_OLEDragDrop(files); });
                    return 0;
                }
                default:
                    return std::nullopt;
            }
        });
}

Form::~Form() {
    Forms().erase(this);
}

void Form::SetCaption(const std::string& caption) {
    win32::SetWindowText(Of(*this), caption);
}

std::string Form::Caption() const {
    return win32::WindowText(Of(*this));
}

void Form::Show() {
    if (::HWND window = Of(*this)) {
        ::ShowWindow(window, SW_SHOW);
        ::UpdateWindow(window);
    }
}

void Form::ShowModal() {
    ::HWND window = Of(*this);
    if (window == nullptr) {
        return;
    }
    // The whole program's input: every other window of the program is off until it goes.
    std::vector<::HWND> disabled;
    ::EnumThreadWindows(
        ::GetCurrentThreadId(),
        [](::HWND other, LPARAM list) -> BOOL {
            auto* windows = reinterpret_cast<std::vector<::HWND>*>(list);  // NOLINT
            if (::IsWindowVisible(other) != FALSE && ::IsWindowEnabled(other) != FALSE) {
                windows->push_back(other);
            }
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&disabled));  // NOLINT: handed back to the callback
    disabled.erase(std::remove(disabled.begin(), disabled.end(), window), disabled.end());
    for (::HWND other : disabled) {
        ::EnableWindow(other, FALSE);
    }
    Show();
    win32::RunMessageLoop([this] { return hWnd() == nullptr || !Visible(); });
    for (::HWND other : disabled) {
        if (::IsWindow(other) != FALSE) {
            ::EnableWindow(other, TRUE);
        }
    }
    if (!disabled.empty() && ::IsWindow(disabled.front()) != FALSE) {
        ::SetActiveWindow(disabled.front());
    }
}

void Form::Hide() {
    if (::HWND window = Of(*this)) {
        ::ShowWindow(window, SW_HIDE);
    }
}

void Form::Unload() {
    if (::HWND window = Of(*this)) {
        ::SendMessageW(window, WM_CLOSE, 0, 0);
    }
}

void Form::SetOwner(const Form& owner) {
    if (::HWND window = Of(*this); window != nullptr && Of(owner) != nullptr) {
        ::SetWindowLongPtrW(window, GWLP_HWNDPARENT,
                            reinterpret_cast<LONG_PTR>(Of(owner)));  // NOLINT: the owner's handle
    }
}

void Form::CentreOnScreen(const Form* owner) {
    ::HWND window = Of(*this);
    if (window == nullptr) {
        return;
    }
    HMONITOR monitor = owner != nullptr && Of(*owner) != nullptr
                           ? ::MonitorFromWindow(Of(*owner), MONITOR_DEFAULTTOPRIMARY)
                           : ::MonitorFromPoint(POINT{0, 0}, MONITOR_DEFAULTTOPRIMARY);
    MONITORINFO info{};
    info.cbSize = sizeof info;
    ::GetMonitorInfoW(monitor, &info);
    CentreAt(window, POINT{(info.rcMonitor.left + info.rcMonitor.right) / 2,
                           (info.rcMonitor.top + info.rcMonitor.bottom) / 2});
}

void Form::CentreOn(const Form& owner) {
    ::HWND window = Of(*this);
    ::HWND over = Of(owner);
    if (window == nullptr || over == nullptr) {
        return;
    }
    RECT place{};
    ::GetWindowRect(over, &place);
    // A shaped window's region is in its own coordinates: its box is what shows.
    RECT shown{0, 0, place.right - place.left, place.bottom - place.top};
    if (HRGN region = ::CreateRectRgn(0, 0, 0, 0); region != nullptr) {
        if (::GetWindowRgn(over, region) != ERROR) {
            ::GetRgnBox(region, &shown);
        }
        ::DeleteObject(region);
    }
    CentreAt(window, POINT{place.left + (shown.left + shown.right) / 2,
                           place.top + (shown.top + shown.bottom) / 2});
}

void Form::SetKeyPreview(bool preview) {
    if (win32::FormState* state = win32::FormStateOf(Of(*this))) {
        state->keyPreview = preview;
    }
}

void Form::SetAcceptFiles(bool accept) {
    if (::HWND window = Of(*this)) {
        ::DragAcceptFiles(window, accept ? TRUE : FALSE);
    }
}

void Form::SetTabOrder(std::initializer_list<Control*> controls) {
    ::HWND before = nullptr;
    for (Control* control : controls) {
        ::HWND window = Of(*control);
        if (window == nullptr) {
            continue;
        }
        ::SetWindowLongW(window, GWL_STYLE, ::GetWindowLongW(window, GWL_STYLE) | WS_TABSTOP);
        // Tab walks the siblings in their z-order: each goes just after the one before.
        ::SetWindowPos(window, before != nullptr ? before : HWND_TOP, 0, 0, 0, 0,
                       SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
        before = window;
    }
}
