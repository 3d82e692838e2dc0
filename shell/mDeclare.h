// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <cstdint>

// The Windows region, pixel, capture and message calls the shell is written with. The names,
// handles and arguments are those of user32 and gdi32, so the region and drag code reads as it
// does on Windows; each system's forms runtime gives them their meaning (shell/qt on Qt).
namespace mDeclare {

// Opaque handles, as windows.h declares them: pointers to types no one defines. Each system's
// runtime casts them to what they are there (a QWidget, a QRegion; on Win32 the real handles).
struct NativeWindow;
struct NativeRegion;
using HWND = NativeWindow*;  // a window or a control
using HRGN = NativeRegion*;  // a region the caller owns until it hands it on
using COLORREF = std::uint32_t;

// A picture box's persistent 32-bit image as GetPixel reads it: whole 0x00RRGGBB values (the
// top byte is not read), row by row.
struct DeviceContext {
    const std::uint32_t* pixels = nullptr;
    std::ptrdiff_t pixelsPerLine = 0;
    int width = 0;
    int height = 0;
    // The system's own device context the image is selected into, where the runtime has one
    // (a memory DC on Win32): GetPixel then is the system's, as the program's always was there.
    void* native = nullptr;
};
using HDC = const DeviceContext*;

// windows.h makes these macros of the same values: where it came first, they stand as they are.
#ifndef RGN_OR
inline constexpr int RGN_OR = 2;
inline constexpr unsigned WM_NCLBUTTONDOWN = 0xA1;
inline constexpr int HTCAPTION = 2;
inline constexpr COLORREF CLR_INVALID = 0xFFFFFFFFU;
#endif

[[nodiscard]] HRGN CreateRectRgn(int left, int top, int right, int bottom);
// dest = src1 combined with src2; only RGN_OR is supported. Returns 0 on error.
int CombineRgn(HRGN dest, HRGN src1, HRGN src2, int mode);
bool DeleteObject(HRGN object);

// gdi32's GetPixel on the image's native device context (each runtime defines it).
[[nodiscard]] COLORREF SystemGetPixel(HDC hdc, int x, int y);

// The colour at (x, y) as 0x00BBGGRR, or CLR_INVALID outside the image.
[[nodiscard]] inline COLORREF GetPixel(HDC hdc, int x, int y) {
    if (hdc != nullptr && hdc->native != nullptr) {
        return SystemGetPixel(hdc, x, y);
    }
    if (hdc == nullptr || hdc->pixels == nullptr || x < 0 || y < 0 || x >= hdc->width ||
        y >= hdc->height) {
        return CLR_INVALID;
    }
    const std::uint32_t rgb = hdc->pixels[y * hdc->pixelsPerLine + x];
    return ((rgb >> 16U) & 0xFFU) | (rgb & 0xFF00U) | ((rgb & 0xFFU) << 16U);
}

// The window takes the region as its shape and owns it from then on.
int SetWindowRgn(HWND window, HRGN region, bool redraw);

bool ReleaseCapture();

// WM_NCLBUTTONDOWN with HTCAPTION: the window moves with the mouse as if its title bar had
// been grabbed. The window system does the move where it can; elsewhere the window
// follows the mouse until the button is released.
long SendMessageA(HWND window, unsigned message, std::uintptr_t wParam, std::intptr_t lParam);

// The screen's twips per pixel at the design resolution.
[[nodiscard]] int TwipsPerPixelX();
[[nodiscard]] int TwipsPerPixelY();

}  // namespace mDeclare
