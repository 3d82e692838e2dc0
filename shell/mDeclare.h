// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <cstdint>

class QImage;
class QRegion;
class QWidget;

// The Windows region, pixel, capture and message calls the shell is written with, on Qt.
// Each is a few lines; the names and arguments are those of user32 and gdi32, so the
// region and drag code reads as it would on Windows.
namespace mDeclare {

// A picture box's persistent image as GetPixel reads it, with its pixels' place in memory
// where they are whole 32-bit values (the region reads every one).
struct DeviceContext {
    const QImage* image = nullptr;
    const std::uint32_t* pixels = nullptr;
    std::ptrdiff_t pixelsPerLine = 0;
    int width = 0;
    int height = 0;
};
[[nodiscard]] DeviceContext DeviceContextOf(const QImage& image);
[[nodiscard]] std::uint32_t ReadPixel(const DeviceContext& dc, int x, int y);  // 0xAARRGGBB

using HRGN = QRegion*;  // a region the caller owns until it hands it on
using HDC = const DeviceContext*;
using HWND = QWidget*;  // a top-level window
using COLORREF = std::uint32_t;

inline constexpr int RGN_OR = 2;
inline constexpr unsigned WM_NCLBUTTONDOWN = 0xA1;
inline constexpr int HTCAPTION = 2;
inline constexpr COLORREF CLR_INVALID = 0xFFFFFFFFU;

[[nodiscard]] HRGN CreateRectRgn(int left, int top, int right, int bottom);
// dest = src1 combined with src2; only RGN_OR is supported. Returns 0 on error.
int CombineRgn(HRGN dest, HRGN src1, HRGN src2, int mode);
bool DeleteObject(HRGN object);

// The colour at (x, y) as 0x00BBGGRR, or CLR_INVALID outside the image.
[[nodiscard]] inline COLORREF GetPixel(HDC hdc, int x, int y) {
    if (hdc == nullptr || x < 0 || y < 0 || x >= hdc->width || y >= hdc->height) {
        return CLR_INVALID;
    }
    const std::uint32_t argb =
        hdc->pixels != nullptr ? hdc->pixels[y * hdc->pixelsPerLine + x] : ReadPixel(*hdc, x, y);
    return ((argb >> 16U) & 0xFFU) | (argb & 0xFF00U) | ((argb & 0xFFU) << 16U);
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
