// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>

class QImage;
class QRegion;
class QWidget;

// The Windows region, pixel, capture and message calls the shell is written with, on Qt.
// Each is a few lines; the names and arguments are those of user32 and gdi32, so the
// region and drag code reads as it would on Windows.
namespace mDeclare {

using HRGN = QRegion*;      // a region the caller owns until it hands it on
using HDC = const QImage*;  // a picture box's persistent image
using HWND = QWidget*;      // a top-level window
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
[[nodiscard]] COLORREF GetPixel(HDC hdc, int x, int y);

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
