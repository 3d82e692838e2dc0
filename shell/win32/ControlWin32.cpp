// SPDX-License-Identifier: GPL-3.0-or-later
// Control on Win32: the native window is an HWND, placed and sized in pixels of its parent's
// client area (a form: of the screen).
#include "shell/controls/Control.h"
#include "shell/win32/Win32Window.h"

using win32::Of;

namespace {

int ToPixelsX(int twips) {
    return twips / mDeclare::TwipsPerPixelX();
}
int ToPixelsY(int twips) {
    return twips / mDeclare::TwipsPerPixelY();
}

// The window's place: a child's in its parent's client area, a top-level window's on the screen.
RECT PlaceOf(::HWND window) {
    RECT place{};
    ::GetWindowRect(window, &place);
    if (::HWND parent = ::GetParent(window);
        parent != nullptr && (::GetWindowLongW(window, GWL_STYLE) & WS_CHILD) != 0) {
        ::MapWindowPoints(HWND_DESKTOP, parent, reinterpret_cast<POINT*>(&place), 2);  // NOLINT
    }
    return place;
}

}  // namespace

Control::Control(mDeclare::HWND window) : window_(window) {
    // The system destroys a child with its parent: the control then holds no window.
    win32::OnDestroyed(Of(window), [this] { window_ = nullptr; });
    win32::ServeQueuedCalls(Of(window));
}

Control::~Control() {
    if (::HWND window = Of(window_)) {
        window_ = nullptr;
        ::DestroyWindow(window);
    }
}

void Control::Move(int left, int top, int width, int height) {
    ::HWND window = Of(window_);
    if (window == nullptr) {
        return;
    }
    RECT place{ToPixelsX(left), ToPixelsY(top), ToPixelsX(left) + ToPixelsX(width),
               ToPixelsY(top) + ToPixelsY(height)};
    const auto style = static_cast<DWORD>(::GetWindowLongW(window, GWL_STYLE));
    if ((style & WS_CHILD) == 0) {
        // A form's size is that of its client area, as on the other systems: the controls
        // placed in it all show whatever the frame's size.
        ::AdjustWindowRectEx(&place, style, FALSE,
                             static_cast<DWORD>(::GetWindowLongW(window, GWL_EXSTYLE)));
        place.right += ToPixelsX(left) - place.left;
        place.bottom += ToPixelsY(top) - place.top;
        place.left = ToPixelsX(left);
        place.top = ToPixelsY(top);
    }
    ::SetWindowPos(window, nullptr, place.left, place.top, place.right - place.left,
                   place.bottom - place.top, SWP_NOZORDER | SWP_NOACTIVATE);
}

int Control::Left() const {
    return window_ != nullptr ? PlaceOf(Of(window_)).left * mDeclare::TwipsPerPixelX() : 0;
}
int Control::Top() const {
    return window_ != nullptr ? PlaceOf(Of(window_)).top * mDeclare::TwipsPerPixelY() : 0;
}
int Control::Width() const {
    RECT client{};
    if (window_ != nullptr) {
        ::GetClientRect(Of(window_), &client);
    }
    return client.right * mDeclare::TwipsPerPixelX();
}
int Control::Height() const {
    RECT client{};
    if (window_ != nullptr) {
        ::GetClientRect(Of(window_), &client);
    }
    return client.bottom * mDeclare::TwipsPerPixelY();
}

bool Control::Visible() const {
    return window_ != nullptr && ::IsWindowVisible(Of(window_)) != FALSE;
}
void Control::SetVisible(bool visible) {
    if (::HWND window = Of(window_)) {
        ::ShowWindow(window, visible ? SW_SHOWNA : SW_HIDE);
    }
}

bool Control::Enabled() const {
    return window_ != nullptr && ::IsWindowEnabled(Of(window_)) != FALSE;
}
void Control::SetEnabled(bool enabled) {
    if (::HWND window = Of(window_)) {
        ::EnableWindow(window, enabled ? TRUE : FALSE);
    }
}

void Control::SetFocus() {
    if (::HWND window = Of(window_)) {
        ::SetFocus(window);
    }
}
bool Control::HasFocus() const {
    return window_ != nullptr && ::GetFocus() == Of(window_);
}

void Control::ZOrder() {
    if (::HWND window = Of(window_)) {
        ::SetWindowPos(window, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    }
}

void Control::Refresh() {
    if (::HWND window = Of(window_)) {
        ::RedrawWindow(window, nullptr, nullptr,
                       RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW | RDW_ALLCHILDREN);
    }
}
