// SPDX-License-Identifier: GPL-3.0-or-later
// Fonts on Win32: CreateFont takes the name, size, weight and character set as they are; the
// font mapper picks the nearest face where the system has no such family.
#include "shell/win32/ControlFontWin32.h"
#include "shell/controls/Control.h"
#include "shell/win32/Win32Window.h"

HFONT CreateControlFont(const FontDescription& description, double pointSize) {
    HDC screen = ::GetDC(nullptr);
    const int perInch = ::GetDeviceCaps(screen, LOGPIXELSY);
    ::ReleaseDC(nullptr, screen);
    const int height = -static_cast<int>(pointSize * perInch / 72.0 + 0.5);
    const BYTE pitch =
        description.charset == Charset::Oem ? FIXED_PITCH | FF_MODERN : DEFAULT_PITCH;
    return ::CreateFontW(height, 0, 0, 0, description.bold ? FW_BOLD : FW_NORMAL, FALSE, FALSE,
                         FALSE, static_cast<BYTE>(description.charset), OUT_DEFAULT_PRECIS,
                         CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, pitch,
                         win32::Wide(description.name).c_str());
}

HFONT FontInUse(::HWND window) {
    // The runtime's own classes keep no font of their own: the one SetFont made is theirs.
    if (const win32::FontData* data = win32::FontOf(window);
        data != nullptr && data->font != nullptr) {
        return data->font;
    }
    auto font = reinterpret_cast<HFONT>(::SendMessageW(window, WM_GETFONT, 0, 0));  // NOLINT
    return font != nullptr ? font : static_cast<HFONT>(::GetStockObject(DEFAULT_GUI_FONT));
}

void Control::SetFont(const FontDescription& description) {
    ::HWND window = win32::Of(*this);
    win32::FontData* data = win32::FontOf(window);
    if (data == nullptr) {
        return;
    }
    HFONT font = CreateControlFont(description, description.pointSize);
    ::SendMessageW(window, WM_SETFONT, reinterpret_cast<WPARAM>(font), TRUE);  // NOLINT
    if (data->font != nullptr) {
        ::DeleteObject(data->font);
    }
    data->font = font;
    data->description = description;
    data->set = true;
}

FontDescription Control::Font() const {
    const win32::FontData* data = win32::FontOf(win32::Of(*this));
    if (data != nullptr && data->set) {
        return data->description;
    }
    FontDescription description;
    LOGFONTW font{};
    if (::GetObjectW(FontInUse(win32::Of(*this)), sizeof font, &font) != 0) {
        description.name = win32::Utf8(font.lfFaceName);
        description.bold = font.lfWeight >= FW_BOLD;
        description.charset = static_cast<Charset>(font.lfCharSet);
    }
    return description;
}
