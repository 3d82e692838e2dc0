// SPDX-License-Identifier: GPL-3.0-or-later
// The skin on Windows: bitmap 103 of the executable, read as 32-bit pixels.
#include <windows.h>

#include "shell/mSkin.h"

namespace mMain {

// Reads the bitmap resource into a Picture in two steps: GetObject tells its size, then GetDIBits
// converts its pixels, whatever their depth, to 32 bits. A missing resource or a failed conversion
// gives an empty Picture.
Picture LoadSkin() {
    Picture skin;
    auto* bitmap =
        static_cast<HBITMAP>(::LoadImageW(::GetModuleHandleW(nullptr), MAKEINTRESOURCEW(103),
                                          IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION));
    if (bitmap == nullptr) {
        return skin;
    }
    BITMAP size{};
    ::GetObjectW(bitmap, sizeof size, &size);
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = size.bmWidth;
    info.bmiHeader.biHeight = -size.bmHeight;  // top-down, as a Picture's rows
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    skin.pixels.resize(std::size_t(size.bmWidth) * std::size_t(size.bmHeight));
    HDC screen = ::GetDC(nullptr);
    const int rows = ::GetDIBits(screen, bitmap, 0, static_cast<UINT>(size.bmHeight),
                                 skin.pixels.data(), &info, DIB_RGB_COLORS);
    ::ReleaseDC(nullptr, screen);
    ::DeleteObject(bitmap);
    // The pixel buffer is already sized here, so a short read returns a fresh Picture instead of
    // one with pixels but no size.
    if (rows != size.bmHeight) {
        return {};
    }
    skin.width = size.bmWidth;
    skin.height = size.bmHeight;
    // The fourth byte of a 32-bit BI_RGB pixel carries no colour and need not be zero, so it is
    // cleared.
    for (std::uint32_t& pixel : skin.pixels) {
        pixel &= 0x00FFFFFFU;
    }
    return skin;
}

void SetProgramIcon(const Picture& /*skin*/) {}

}  // namespace mMain
