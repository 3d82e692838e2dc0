// SPDX-License-Identifier: GPL-3.0-or-later
// Label on Win32: a window of its own class that draws its caption with DrawText, over what
// lies under it when transparent.
#include <map>

#include "shell/controls/Label.h"
#include "shell/win32/ControlFontWin32.h"
#include "shell/win32/Win32Window.h"

using win32::Of;

namespace {

// How one label is drawn. It is kept by window handle rather than in the Label, so the message
// handler needs only the window to paint.
struct LabelLook {
    Label::Alignment alignment = Label::Alignment::Left;
    bool transparent = false;
    COLORREF fore = ::GetSysColor(COLOR_BTNTEXT);
    bool wrap = false;
    bool shrink = false;
};

// An entry lives from the Label constructor until its window is destroyed, and a window without
// one is left to default handling.
std::map<::HWND, LabelLook>& Looks() {
    static std::map<::HWND, LabelLook> looks;
    return looks;
}

// Width in pixels of the text set on one line. The DC gets its earlier font back before returning,
// so the caller may delete the measured font at once.
int TextWidth(HDC dc, HFONT font, const std::wstring& text) {
    HGDIOBJ before = ::SelectObject(dc, font);
    SIZE size{};
    ::GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(text.size()), &size);
    ::SelectObject(dc, before);
    return size.cx;
}

// Draws background and text together, since WM_ERASEBKGND paints nothing. Both WM_PAINT and
// WM_PRINTCLIENT come here, each with its own DC.
void Paint(::HWND window, const LabelLook& look, HDC dc) {
    RECT client{};
    ::GetClientRect(window, &client);
    if (look.transparent) {
        win32::PaintParentBackground(window, dc);
    } else {
        ::FillRect(dc, &client, ::GetSysColorBrush(COLOR_BTNFACE));
    }
    const std::wstring text = win32::WindowTextW(window);
    HFONT font = FontInUse(window);
    HFONT smaller = nullptr;
    const win32::FontData* data = win32::FontOf(window);
    // A client rectangle starts at 0, so its right edge is the width available. Without a font set
    // on the label there is no description to make smaller sizes from.
    if (look.shrink && data != nullptr && data->set && TextWidth(dc, font, text) > client.right) {
        // Smaller sizes of the label's own font until the whole caption fits.
        for (double size = data->description.pointSize - 0.25; size >= 4.5; size -= 0.25) {
            // Only the latest trial is kept. At 9 points the trials are 8.75, 8.5 and so on down
            // to 4.5; if even that is too wide it is used anyway. Below 4.75 points no trial is
            // made and the label's own font stays.
            if (smaller != nullptr) {
                ::DeleteObject(smaller);
            }
            smaller = CreateControlFont(data->description, size);
            if (TextWidth(dc, smaller, text) <= client.right) {
                break;
            }
        }
        font = smaller != nullptr ? smaller : font;
    }
    HGDIOBJ before = ::SelectObject(dc, font);
    ::SetBkMode(dc, TRANSPARENT);
    ::SetTextColor(dc, look.fore);
    // DT_NOPREFIX draws an ampersand as itself instead of underlining the next character.
    UINT format = DT_NOPREFIX | (look.alignment == Label::Alignment::Center ? DT_CENTER : DT_LEFT);
    RECT place = client;
    if (look.wrap) {
        // Wrapped lines sit in the middle too: measure them first.
        RECT needed = client;
        ::DrawTextW(dc, text.c_str(), -1, &needed, format | DT_WORDBREAK | DT_CALCRECT);
        // With a client height of 40 and lines taking 26, the text starts at 7. Text taller than
        // the label would give a negative top, so it starts at 0 and loses its end rather than its
        // beginning.
        place.top = std::max(0L, (client.bottom - (needed.bottom - needed.top)) / 2);
        format |= DT_WORDBREAK;
    } else {
        // DT_VCENTER works only together with DT_SINGLELINE, which is why the wrapped case has to
        // measure.
        format |= DT_SINGLELINE | DT_VCENTER | DT_END_ELLIPSIS;
    }
    ::DrawTextW(dc, text.c_str(), -1, &place, format);
    ::SelectObject(dc, before);
    // Deleted only now that the DC no longer holds it. The font from FontInUse is not deleted
    // here.
    if (smaller != nullptr) {
        ::DeleteObject(smaller);
    }
}

// Changes a look and asks for a repaint. A window with no entry is ignored, so the setters do
// nothing once the window is gone.
void Restyle(::HWND window, const std::function<void(LabelLook&)>& change) {
    const auto found = Looks().find(window);
    if (found != Looks().end()) {
        change(found->second);
        ::InvalidateRect(window, nullptr, FALSE);
    }
}

}  // namespace

Label::Label(Control& parent, const std::string& caption)
    : Control(win32::Handle(win32::CreateChild(&parent, win32::OwnClass(L"PelmoraLabel"),
                                               WS_CLIPSIBLINGS, 0, win32::Wide(caption)))) {
    ::HWND window = Of(*this);
    Looks()[window] = LabelLook{};
    win32::OnDestroyed(window, [window] { Looks().erase(window); });
    win32::AddHandler(window,
                      [window](UINT message, WPARAM wParam, LPARAM) -> std::optional<LRESULT> {
                          // Looked up afresh for each message, as the entry can be erased while
                          // messages still arrive.
                          const auto found = Looks().find(window);
                          if (found == Looks().end()) {
                              return std::nullopt;
                          }
                          switch (message) {
                              case WM_ERASEBKGND:
                                  return 1;
                              case WM_PAINT: {
                                  PAINTSTRUCT paint{};
                                  HDC dc = ::BeginPaint(window, &paint);
                                  Paint(window, found->second, dc);
                                  ::EndPaint(window, &paint);
                                  return 0;
                              }
                              case WM_PRINTCLIENT:
                                  Paint(window, found->second,
                                        reinterpret_cast<HDC>(wParam));  // NOLINT: its type
                                  return 0;
                              // The repaint is only queued here; the message then goes on to be
                              // carried out, so the later paint finds the new text or font.
                              case WM_SETTEXT:
                              case WM_SETFONT:
                                  ::InvalidateRect(window, nullptr, FALSE);
                                  return std::nullopt;
                              default:
                                  return std::nullopt;
                          }
                      });
}

void Label::SetCaption(const std::string& caption) {
    win32::SetWindowText(Of(*this), caption);
}

std::string Label::Caption() const {
    return win32::WindowText(Of(*this));
}

void Label::SetAlignment(Alignment alignment) {
    Restyle(Of(*this), [alignment](LabelLook& look) { look.alignment = alignment; });
}

void Label::SetTransparent(bool transparent) {
    Restyle(Of(*this), [transparent](LabelLook& look) { look.transparent = transparent; });
}

// The colour is resolved once, here, and the result is stored for painting.
void Label::SetForeColor(std::uint32_t color) {
    Restyle(Of(*this), [color](LabelLook& look) { look.fore = win32::Resolve(color); });
}

void Label::SetWordWrap(bool wrap) {
    Restyle(Of(*this), [wrap](LabelLook& look) { look.wrap = wrap; });
}

// Shrinks only while painting and leaves the label's font as set, unlike ShrinkFontToFit, which
// replaces it.
void Label::SetShrinkToFit(bool shrink) {
    Restyle(Of(*this), [shrink](LabelLook& look) { look.shrink = shrink; });
}

// Takes the room in twips: 1500 at 15 twips a pixel is 100 pixels. The font is lowered in a copy
// by half points and set once at the end.
void Label::ShrinkFontToFit(int room) {
    ::HWND window = Of(*this);
    if (window == nullptr) {
        return;
    }
    const int pixels = room / mDeclare::TwipsPerPixelX();
    const std::wstring text = win32::WindowTextW(window);
    FontDescription font = Font();
    HDC dc = ::GetDC(window);
    for (;;) {
        HFONT trial = CreateControlFont(font, font.pointSize);
        const int width = TextWidth(dc, trial, text);
        ::DeleteObject(trial);
        // Tested before the size is lowered, so the size kept is the one just measured. The first
        // size at or below 6 ends the search even if the text is still too wide.
        if (font.pointSize <= 6 || width <= pixels) {
            break;
        }
        font.pointSize -= 0.5;
    }
    ::ReleaseDC(window, dc);
    SetFont(font);
}
