// SPDX-License-Identifier: GPL-3.0-or-later
// HotSpot on Win32: a window of its own class that draws what lies under it and clicks when
// the left button goes down and up over it. Its text is its command, which screen readers read.
#include <memory>

#include "shell/controls/HotSpot.h"
#include "shell/win32/Win32Window.h"

using win32::Of;

HotSpot::HotSpot(Control& parent)
    : Control(win32::Handle(
          win32::CreateChild(&parent, win32::OwnClass(L"PelmoraHotSpot"), WS_CLIPSIBLINGS))) {
    ::HWND window = Of(*this);
    auto pressed = std::make_shared<bool>(false);
    win32::AddHandler(
        window,
        [this, window, pressed](UINT message, WPARAM /*wParam*/,
                                LPARAM lParam) -> std::optional<LRESULT> {
            switch (message) {
                case WM_ERASEBKGND:
                    return 1;
                case WM_PAINT: {
                    PAINTSTRUCT paint{};
                    HDC dc = ::BeginPaint(window, &paint);
                    win32::PaintParentBackground(window, dc);
                    ::EndPaint(window, &paint);
                    return 0;
                }
                case WM_SETCURSOR:
                    ::SetCursor(::LoadCursorW(nullptr, IDC_HAND));  // NOLINT: the system's cursor
                    return TRUE;
                case WM_LBUTTONDOWN:
                case WM_LBUTTONDBLCLK:
                    *pressed = true;
                    ::SetCapture(window);
                    return 0;
                case WM_LBUTTONUP: {
                    RECT client{};
                    ::GetClientRect(window, &client);
                    const bool click = *pressed && ::PtInRect(&client, win32::MousePoint(lParam));
                    *pressed = false;
                    if (::GetCapture() == window) {
                        ::ReleaseCapture();
                    }
                    if (click && Click) {
                        Click();
                    }
                    return 0;
                }
                case WM_CAPTURECHANGED:
                    *pressed = false;
                    return 0;
                case WM_MOUSEMOVE:
                    if (MouseMove) {
                        MouseMove();
                    }
                    return 0;
                case WM_RBUTTONDOWN:
                case WM_RBUTTONUP:
                case WM_MBUTTONDOWN:
                case WM_MBUTTONUP:
                    return 0;  // a hot spot's input is its own
                default:
                    return std::nullopt;
            }
        });
}

void HotSpot::SetCommand(const std::string& name, const std::string& key) {
    win32::SetWindowText(Of(*this), name + " (" + key + ")");
}
