// SPDX-License-Identifier: GPL-3.0-or-later
// PictureBox on Win32: the persistent image is a 32-bit top-down DIB section, painted 1:1 with
// BitBlt from the memory DC it stays selected into, which GetPixel reads.
#include <algorithm>
#include <map>

#include "shell/controls/PictureBox.h"
#include "shell/win32/Win32Window.h"

using win32::Of;

namespace {

// Keeps one drawable image per box in a table keyed by window handle; the methods find it through
// ImageOf and do nothing, or give an empty result, when there is no entry. The constructor makes
// the entry and its memory DC, and the window's destruction frees both. Remake replaces the
// bitmap, so a bits pointer taken earlier is stale after SetBackColor or SetPicture. Those two and
// PSet change the bits and then invalidate; the screen is updated later, when WM_PAINT copies the
// image through Paint.
struct BoxImage {
    HBITMAP bitmap = nullptr;
    std::uint32_t* bits = nullptr;  // 0x00RRGGBB, row by row from the top
    int width = 0;
    int height = 0;
    COLORREF back = 0;
    HDC memory = nullptr;     // the image is selected into it for the box's whole life
    HGDIOBJ stock = nullptr;  // what the DC held first, put back before the image goes
};

std::map<::HWND, BoxImage>& Images() {
    static std::map<::HWND, BoxImage> images;
    return images;
}

BoxImage* ImageOf(::HWND window) {
    const auto found = Images().find(window);
    return found != Images().end() ? &found->second : nullptr;
}

// A new image of the size, selected into the box's memory DC; the old one is freed. A size
// below one pixel keeps one.
void Remake(BoxImage& image, int width, int height) {
    // GDI does not delete a bitmap that is still selected into a DC, so the stock one goes back in
    // first.
    if (image.bitmap != nullptr) {
        ::SelectObject(image.memory, image.stock);
        ::DeleteObject(image.bitmap);
    }
    // Only the background colour, the memory DC and its stock bitmap carry over; bitmap and bits
    // stay null until the new section exists.
    image = BoxImage{nullptr,    nullptr,      std::max(width, 1), std::max(height, 1),
                     image.back, image.memory, image.stock};
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = image.width;
    info.bmiHeader.biHeight = -image.height;  // top-down
    info.bmiHeader.biPlanes = 1;
    // At 32 bits a pixel the rows need no padding, so the pixel at x, y is bits[y * width + x].
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    image.bitmap = ::CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    image.bits = static_cast<std::uint32_t*>(bits);
    // On failure the size becomes 0 by 0: PSet then rejects each point, the fill in SetBackColor
    // writes nothing and Paint covers the client area with the background.
    if (image.bits == nullptr) {
        image.width = image.height = 0;
        return;
    }
    ::SelectObject(image.memory, image.bitmap);
}

// COLORREF has red in the low byte where the DIB has blue, so the outer bytes change places:
// 0x00332211 becomes 0x00112233.
std::uint32_t RgbOf(COLORREF bgr) {
    return ((bgr & 0xFFU) << 16U) | (bgr & 0xFF00U) | ((bgr >> 16U) & 0xFFU);
}

void Paint(::HWND window, const BoxImage& image, HDC dc) {
    RECT client{};
    ::GetClientRect(window, &client);
    if (image.bitmap != nullptr) {
        ::BitBlt(dc, 0, 0, image.width, image.height, image.memory, 0, 0, SRCCOPY);
    }
    // Beyond the image, the background colour.
    HBRUSH back = ::CreateSolidBrush(image.back);
    // The two strips do not overlap. With a 200 by 100 client and a 150 by 60 image, right spans x
    // 150 to 200 at full height, and below spans x 0 to 150 and y 60 to 100.
    const RECT right{image.width, 0, client.right, client.bottom};
    const RECT below{0, image.height, image.width, client.bottom};
    ::FillRect(dc, &right, back);
    ::FillRect(dc, &below, back);
    ::DeleteObject(back);
}

}  // namespace

PictureBox::PictureBox(Control* parent)
    : Control(win32::Handle(win32::CreateChild(parent, win32::OwnClass(L"PelmoraPicture"),
                                               WS_CLIPCHILDREN | WS_CLIPSIBLINGS))) {
    ::HWND window = Of(*this);
    BoxImage& image = Images()[window];
    image.memory = ::CreateCompatibleDC(nullptr);
    // Recorded before Remake selects the first image over it, as Remake and the destruction call
    // both put it back.
    image.stock = ::GetCurrentObject(image.memory, OBJ_BITMAP);
    Remake(image, 1, 1);
    win32::OnDestroyed(window, [window] {
        if (BoxImage* held = ImageOf(window)) {
            ::SelectObject(held->memory, held->stock);
            ::DeleteDC(held->memory);
            ::DeleteObject(held->bitmap);
            Images().erase(window);
        }
    });
    win32::AddHandler(
        window,
        [this, window](UINT message, WPARAM wParam, LPARAM lParam) -> std::optional<LRESULT> {
            const POINT at = win32::MousePoint(lParam);
            const auto send = [&](const MouseEvent& event, int buttons) {
                if (event) {
                    event(buttons, win32::ShiftOfMouse(wParam), at.x, at.y);
                }
            };
            switch (message) {
                case WM_ERASEBKGND:
                    // Paint covers the client area itself, so erasing first would only add
                    // flicker.
                    return 1;
                case WM_PAINT: {
                    PAINTSTRUCT paint{};
                    HDC dc = ::BeginPaint(window, &paint);
                    if (const BoxImage* shown = ImageOf(window)) {
                        Paint(window, *shown, dc);
                    }
                    ::EndPaint(window, &paint);
                    return 0;
                }
                // The DC to draw into comes in wParam. PaintParentBackground sends this message,
                // which lets a child show the box's image behind itself.
                case WM_PRINTCLIENT:
                    if (const BoxImage* shown = ImageOf(window)) {
                        Paint(window, *shown, reinterpret_cast<HDC>(wParam));  // NOLINT: its type
                    }
                    return 0;
                case WM_LBUTTONDOWN:
                // The second press of a double click arrives as this message in place of a
                // button-down, so it has to raise MouseDown too.
                case WM_LBUTTONDBLCLK:
                case WM_RBUTTONDOWN:
                case WM_RBUTTONDBLCLK:
                case WM_MBUTTONDOWN:
                case WM_MBUTTONDBLCLK: {
                    // The box keeps the mouse until the button is up, as VB's boxes do.
                    ::SetCapture(window);
                    const int button =
                        message == WM_LBUTTONDOWN || message == WM_LBUTTONDBLCLK   ? vbLeftButton
                        : message == WM_RBUTTONDOWN || message == WM_RBUTTONDBLCLK ? vbRightButton
                                                                                   : vbMiddleButton;
                    send(MouseDown, button);
                    return 0;
                }
                case WM_LBUTTONUP:
                case WM_RBUTTONUP:
                case WM_MBUTTONUP: {
                    // wParam tells which buttons are still down. With left and right pressed and
                    // left let go, MK_RBUTTON is still set, so the capture stays until right is up
                    // as well.
                    if ((wParam & (MK_LBUTTON | MK_RBUTTON | MK_MBUTTON)) == 0 &&
                        ::GetCapture() == window) {
                        ::ReleaseCapture();
                    }
                    const int button = message == WM_LBUTTONUP   ? vbLeftButton
                                       : message == WM_RBUTTONUP ? vbRightButton
                                                                 : vbMiddleButton;
                    send(MouseUp, button);
                    return 0;
                }
                case WM_MOUSEMOVE:
                    send(MouseMove, win32::Buttons(wParam));
                    return 0;
                default:
                    return std::nullopt;
            }
        });
}

void PictureBox::SetBackColor(std::uint32_t color) {
    ::HWND window = Of(*this);
    BoxImage* image = ImageOf(window);
    if (image == nullptr) {
        return;
    }
    // Resolved once, here: a system colour that changes later does not reach the box until the
    // next call.
    image->back = win32::Resolve(color);
    RECT client{};
    ::GetClientRect(window, &client);
    // This discards the picture and whatever was drawn; the box starts again with a plain image of
    // its client size.
    Remake(*image, client.right, client.bottom);
    std::fill_n(image->bits, std::size_t(image->width) * std::size_t(image->height),
                RgbOf(image->back));
    ::InvalidateRect(window, nullptr, FALSE);
}

void PictureBox::SetPicture(const Picture& picture, bool autoSize) {
    ::HWND window = Of(*this);
    BoxImage* image = ImageOf(window);
    if (image == nullptr) {
        return;
    }
    // An empty picture leaves a 1 by 1 image and skips the copy below.
    Remake(*image, picture.width, picture.height);
    if (image->bits != nullptr && picture.width > 0 && picture.height > 0) {
        // The pixels are copied whole, so there must be no more than width times height of them,
        // row by row from the top.
        std::copy(picture.pixels.begin(), picture.pixels.end(), image->bits);
    }
    // The window gets the picture's own size, not the image's: an empty picture shrinks it to 0 by
    // 0 while the image keeps its one pixel.
    if (autoSize) {
        ::SetWindowPos(window, nullptr, 0, 0, picture.width, picture.height,
                       SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
    ::InvalidateRect(window, nullptr, FALSE);
}

Picture PictureBox::Image() const {
    Picture picture;
    const BoxImage* image = ImageOf(Of(*this));
    if (image == nullptr || image->bits == nullptr) {
        return picture;
    }
    picture.width = image->width;
    picture.height = image->height;
    picture.pixels.assign(image->bits,
                          image->bits + std::size_t(image->width) * std::size_t(image->height));
    for (std::uint32_t& pixel : picture.pixels) {
        // The top byte of a 32-bit DIB pixel has no defined meaning, so it is cleared to leave
        // plain 0x00RRGGBB.
        pixel &= 0x00FFFFFFU;
    }
    return picture;
}

void PictureBox::PSet(int x, int y, std::uint32_t color) {
    ::HWND window = Of(*this);
    BoxImage* image = ImageOf(window);
    if (image == nullptr || image->bits == nullptr || x < 0 || y < 0 || x >= image->width ||
        y >= image->height) {
        return;
    }
    // In an image 10 pixels wide, the point 3, 2 is element 2 * 10 + 3 = 23.
    image->bits[std::size_t(y) * std::size_t(image->width) + std::size_t(x)] =
        RgbOf(win32::Resolve(color));
    const RECT pixel{x, y, x + 1, y + 1};
    ::InvalidateRect(window, &pixel, FALSE);
}

// The result points at a member that each call refills, so it is not null even without an image;
// its fields are then empty. Its pixels pointer lasts until the next Remake, so callers must ask
// again after SetBackColor or SetPicture.
mDeclare::HDC PictureBox::hDC() const {
    dc_ = {};
    if (const BoxImage* image = ImageOf(Of(*this)); image != nullptr && image->bits != nullptr) {
        ::GdiFlush();  // what GDI still has to draw into the bits is there
        dc_.pixels = image->bits;
        dc_.pixelsPerLine = image->width;
        dc_.width = image->width;
        dc_.height = image->height;
        dc_.native = image->memory;
    }
    return &dc_;
}
