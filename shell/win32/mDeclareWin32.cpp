// SPDX-License-Identifier: GPL-3.0-or-later
// The Windows-named calls on Windows: user32's and gdi32's own.
#include "shell/mDeclare.h"
#include "shell/win32/Win32Window.h"

namespace mDeclare {

using win32::Handle;
using win32::Of;

namespace {

// The forms are laid out in twips at 15 a pixel: the program declares no DPI awareness, so
// the system gives it 96 pixels an inch and scales the window itself.
constexpr int kTwipsPerPixel = 15;

}  // namespace

HRGN CreateRectRgn(int left, int top, int right, int bottom) {
    return Handle(::CreateRectRgn(left, top, right, bottom));
}

int CombineRgn(HRGN dest, HRGN src1, HRGN src2, int mode) {
    return ::CombineRgn(Of(dest), Of(src1), Of(src2), mode);
}

bool DeleteObject(HRGN object) {
    return ::DeleteObject(Of(object)) != FALSE;
}

int SetWindowRgn(HWND window, HRGN region, bool redraw) {
    return ::SetWindowRgn(Of(window), Of(region), redraw ? TRUE : FALSE);
}

COLORREF SystemGetPixel(HDC hdc, int x, int y) {
    return ::GetPixel(static_cast<::HDC>(hdc->native), x, y);
}

bool ReleaseCapture() {
    return ::ReleaseCapture() != FALSE;
}

long SendMessageA(HWND window, unsigned message, std::uintptr_t wParam, std::intptr_t lParam) {
    return static_cast<long>(::SendMessageA(Of(window), message, wParam, lParam));
}

int TwipsPerPixelX() {
    return kTwipsPerPixel;
}
int TwipsPerPixelY() {
    return kTwipsPerPixel;
}

}  // namespace mDeclare
