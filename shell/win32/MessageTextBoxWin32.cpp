// SPDX-License-Identifier: GPL-3.0-or-later
// MessageTextBox on Win32: a multi-line EDIT. The EDIT tells only that its text changed, so
// each edit is told by comparing the text before and after, handed to the shared rules, and
// undone in steps by the box's own history (the EDIT's own undo holds one step).
#include "shell/win32/Win32Window.h"

#include <commctrl.h>

#include <algorithm>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "shell/controls/MessageTextBox.h"
#include "shell/controls/MessageTextRules.h"
#include "shell/controls/TypingHistory.h"

using win32::Of;

namespace {

constexpr const wchar_t* kBoxProperty = L"PelmoraMessageTextBox";

// What the box keeps beside its EDIT, freed with the window.
struct BoxState {
    MessageTextRules rules;
    TypingHistory history;
    std::u16string shown;  // the text as last checked, '\n' line breaks
    HBRUSH brush = nullptr;
    COLORREF back = 0;
    std::optional<COLORREF> fore;
    bool setting = false;  // the box itself is setting the EDIT's text
    wchar_t high = 0;      // a character's first half typed, waiting for its second
};

BoxState* StateOf(::HWND window) {
    return window != nullptr ? static_cast<BoxState*>(::GetPropW(window, kBoxProperty)) : nullptr;
}

// The EDIT's text with its line breaks (CR LF, or a lone CR or LF pasted) as '\n'.
std::u16string Plain(std::wstring_view edit) {
    std::u16string text;
    text.reserve(edit.size());
    for (std::size_t i = 0; i < edit.size(); ++i) {
        if (edit[i] == L'\r') {
            text += u'\n';
            if (i + 1 < edit.size() && edit[i + 1] == L'\n') {
                ++i;
            }
        } else {
            text += static_cast<char16_t>(edit[i]);
        }
    }
    return text;
}

// As the EDIT holds it: CR LF line breaks.
std::wstring ForEdit(std::u16string_view text) {
    std::wstring edit;
    edit.reserve(text.size());
    for (const char16_t unit : text) {
        if (unit == u'\n') {
            edit += L"\r\n";
        } else {
            edit += static_cast<wchar_t>(unit);
        }
    }
    return edit;
}

// A place in the EDIT's text as a place in the plain text, and back.
std::size_t PlainPlace(std::wstring_view edit, std::size_t place) {
    place = std::min(place, edit.size());
    std::size_t plain = 0;
    for (std::size_t i = 0; i < place; ++i) {
        if (edit[i] != L'\n' || i == 0 || edit[i - 1] != L'\r') {
            ++plain;
        }
    }
    return plain;
}
std::size_t EditPlace(std::u16string_view text, std::size_t place) {
    place = std::min(place, text.size());
    std::size_t edit = place;
    for (std::size_t i = 0; i < place; ++i) {
        if (text[i] == u'\n') {
            ++edit;
        }
    }
    return edit;
}

std::size_t CaretOf(::HWND window) {
    DWORD end = 0;
    ::SendMessageW(window, EM_GETSEL, 0, reinterpret_cast<LPARAM>(&end));  // NOLINT: its type
    return end;
}

// Shows the vertical scroll bar only while the text is taller than the box, as the Linux box
// does. The EDIT shows it itself once its lines outgrow the whole lines it has room for, and
// only greys it when they fit again: the same count decides here.
void FitScrollBar(::HWND window) {
    const bool shown = (::GetWindowLongW(window, GWL_STYLE) & WS_VSCROLL) != 0;
    RECT area{};
    ::SendMessageW(window, EM_GETRECT, 0, reinterpret_cast<LPARAM>(&area));  // NOLINT: its type
    const auto lines = static_cast<int>(::SendMessageW(window, EM_GETLINECOUNT, 0, 0));
    int lineHeight = 1;
    if (HDC dc = ::GetDC(window)) {
        auto font = reinterpret_cast<HFONT>(::SendMessageW(window, WM_GETFONT, 0, 0));  // NOLINT
        HGDIOBJ before = ::SelectObject(dc, font != nullptr ? font : ::GetStockObject(SYSTEM_FONT));
        TEXTMETRICW metrics{};
        if (::GetTextMetricsW(dc, &metrics) != FALSE && metrics.tmHeight > 0) {
            lineHeight = metrics.tmHeight;
        }
        ::SelectObject(dc, before);
        ::ReleaseDC(window, dc);
    }
    const bool needed = lines > std::max(1, static_cast<int>(area.bottom - area.top) / lineHeight);
    if (needed != shown) {
        ::ShowScrollBar(window, SB_VERT, needed ? TRUE : FALSE);
    }
}

// Puts text into the EDIT, the cursor at `cursor` of it; the EDIT's own undo is not used.
void Show(::HWND window, BoxState& state, std::u16string_view text, std::size_t cursor) {
    state.setting = true;
    ::SetWindowTextW(window, ForEdit(text).c_str());
    state.setting = false;
    const auto caret = static_cast<WPARAM>(EditPlace(text, cursor));
    ::SendMessageW(window, EM_SETSEL, caret, static_cast<LPARAM>(caret));
    ::SendMessageW(window, EM_SCROLLCARET, 0, 0);
    ::SendMessageW(window, EM_EMPTYUNDOBUFFER, 0, 0);
}

// What the rules answered, shown: the EDIT set back when refused or cut. Such a setting
// forgets the typing's history, as the Linux box's does.
void Apply(::HWND window, BoxState& state, const MessageTextRules::Outcome& outcome,
           std::wstring_view held) {
    if (outcome.restore) {
        Show(window, state, outcome.text, outcome.cursor);
        state.history.Reset(outcome.text);
    } else if (held != ForEdit(outcome.text)) {
        Show(window, state, outcome.text, outcome.cursor);  // a lone CR or LF: CR LF, as kept
    }
    state.shown = outcome.text;
    FitScrollBar(window);
}

void Tell(MessageTextBox& box, const MessageTextRules::Outcome& outcome) {
    if (outcome.changed && box.Change) {
        box.Change();
    }
    if (!outcome.hint.empty() && box.Refused) {
        box.Refused(outcome.hint);
    }
}

// The user's edit, whatever made it: typing, Backspace or Delete, pasting, dropping, cutting.
void Edited(::HWND window, BoxState& state, MessageTextBox& box) {
    const std::wstring held = win32::WindowTextW(window);
    const std::u16string now = Plain(held);
    const std::size_t cursor = PlainPlace(held, CaretOf(window));
    const TypingHistory::Edit edit = TypingHistory::Between(state.shown, now, cursor);
    const MessageTextRules::Outcome outcome = state.rules.Check(
        now, cursor,
        MessageTextRules::Edit{static_cast<int>(edit.position), static_cast<int>(edit.added)}, {});
    if (outcome.changed && !outcome.restore) {
        state.history.Record(outcome.text, edit);
    }
    Apply(window, state, outcome, held);
    Tell(box, outcome);
}

// One step of the box's own history back or forward, checked as any edit is.
void Walk(::HWND window, BoxState& state, MessageTextBox& box, bool redo) {
    const std::optional<TypingHistory::State> step =
        redo ? state.history.Redo() : state.history.Undo();
    if (!step) {
        return;
    }
    const TypingHistory::Edit edit = TypingHistory::Between(state.shown, step->text, step->cursor);
    Show(window, state, step->text, step->cursor);
    const MessageTextRules::Outcome outcome = state.rules.Check(
        step->text, step->cursor,
        MessageTextRules::Edit{static_cast<int>(edit.position), static_cast<int>(edit.added)}, {});
    Apply(window, state, outcome, ForEdit(step->text));
    Tell(box, outcome);
}

// The character of a key pressed with Ctrl goes in as on the Linux box: not at all (the line
// break of Ctrl+Enter or Ctrl+J, the DEL of Ctrl+Backspace, those of Ctrl+A, Z and Y), but for
// the EDIT's own Ctrl+C, Ctrl+V and Ctrl+X. A Tab never does: it moves the focus on.
bool Swallowed(WPARAM unit) {
    constexpr WPARAM kCopy = 0x03;
    constexpr WPARAM kPaste = 0x16;
    constexpr WPARAM kCut = 0x18;
    if (unit == L'\t') {
        return true;
    }
    const bool control = unit < 0x20 || unit == 0x7F;
    return control && ::GetKeyState(VK_CONTROL) < 0 && unit != kCopy && unit != kPaste &&
           unit != kCut;
}

// Ctrl+Backspace takes the word before the cursor away, as one edit.
void DeleteWordBefore(::HWND window) {
    const std::wstring text = win32::WindowTextW(window);
    DWORD start = 0;
    DWORD end = 0;
    ::SendMessageW(window, EM_GETSEL, reinterpret_cast<WPARAM>(&start),  // NOLINT: its type
                   reinterpret_cast<LPARAM>(&end));                      // NOLINT: its type
    if (start != end) {
        ::SendMessageW(window, EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>(L""));  // NOLINT
        return;
    }
    std::size_t from = std::min<std::size_t>(end, text.size());
    while (from > 0 && ::IsCharAlphaNumericW(text[from - 1]) == FALSE) {
        --from;
    }
    while (from > 0 && ::IsCharAlphaNumericW(text[from - 1]) != FALSE) {
        --from;
    }
    ::SendMessageW(window, EM_SETSEL, from, static_cast<LPARAM>(end));
    ::SendMessageW(window, EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>(L""));  // NOLINT
}

std::optional<LRESULT> OnKey(::HWND window, BoxState& state, MessageTextBox& box, WPARAM key) {
    // The window's key preview has seen the key first and undone its own step only when the
    // box had none left, so one press is one undo.
    const int shift = win32::ShiftKeys();
    if (key == 'Z' && (shift == vbCtrlMask || shift == (vbCtrlMask | vbShiftMask))) {
        Walk(window, state, box, shift != vbCtrlMask);
        return 0;
    }
    if (key == 'Y' && shift == vbCtrlMask) {
        Walk(window, state, box, true);
        return 0;
    }
    if (key == VK_BACK && shift == vbCtrlMask) {
        DeleteWordBefore(window);
        return 0;
    }
    if (key == 'A' && shift == vbCtrlMask) {
        ::SendMessageW(window, EM_SETSEL, 0, -1);  // as the Linux box: Ctrl+A selects it all
        return 0;
    }
    if (key == VK_TAB && (shift & (vbCtrlMask | vbAltMask)) == 0) {
        // Tab moves on to the next control rather than going into the text.
        ::HWND next = ::GetNextDlgTabItem(::GetAncestor(window, GA_ROOT), window,
                                          (shift & vbShiftMask) != 0 ? TRUE : FALSE);
        if (next != nullptr && next != window) {
            ::SetFocus(next);
        }
        return 0;
    }
    return std::nullopt;
}

// A character beyond the Basic Multilingual Plane comes as two WM_CHARs: put in as one edit,
// so the rules see it whole and refuse it by its name.
std::optional<LRESULT> OnCharacter(::HWND window, BoxState& state, WPARAM unit) {
    const wchar_t high = std::exchange(state.high, 0);
    if (IS_HIGH_SURROGATE(unit)) {
        state.high = static_cast<wchar_t>(unit);
        return 0;
    }
    if (IS_LOW_SURROGATE(unit) && high != 0) {
        const wchar_t pair[] = {high, static_cast<wchar_t>(unit), L'\0'};
        ::SendMessageW(window, EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>(pair));  // NOLINT
        return 0;
    }
    return std::nullopt;
}

}  // namespace

MessageTextBox::MessageTextBox(Control& parent)
    : Control(win32::Handle(win32::CreateChild(
          &parent, L"EDIT",
          WS_TABSTOP | WS_BORDER | WS_VSCROLL | ES_MULTILINE | ES_AUTOVSCROLL | ES_WANTRETURN))) {
    ::HWND window = Of(*this);
    if (window == nullptr) {
        return;
    }
    auto* state = new BoxState();  // freed with the window
    ::SetPropW(window, kBoxProperty, state);
    state->back = ::GetSysColor(COLOR_WINDOW);
    FitScrollBar(window);
    win32::OnDestroyed(window, [window, state] {
        ::RemovePropW(window, kBoxProperty);
        if (state->brush != nullptr) {
            ::DeleteObject(state->brush);
        }
        delete state;  // NOLINT: owned by the window, as its property says
    });
    win32::AddHandler(
        window,
        [this, window, state](UINT message, WPARAM wParam,
                              LPARAM lParam) -> std::optional<LRESULT> {
            switch (message) {
                case WM_COMMAND + win32::kReflected:
                    if (HIWORD(wParam) == EN_CHANGE && !state->setting) {
                        Edited(window, *state, *this);
                        return 0;
                    }
                    return std::nullopt;
                case WM_CTLCOLOREDIT + win32::kReflected:
                case WM_CTLCOLORSTATIC + win32::kReflected: {
                    if (state->brush == nullptr) {
                        return std::nullopt;
                    }
                    auto* dc = reinterpret_cast<HDC>(wParam);  // NOLINT: the message's own type
                    if (state->fore) {
                        ::SetTextColor(dc, *state->fore);
                    }
                    ::SetBkColor(dc, state->back);
                    return reinterpret_cast<LRESULT>(state->brush);  // NOLINT: the message's type
                }
                case WM_KEYDOWN:
                    return OnKey(window, *state, *this, wParam);
                case WM_CHAR:
                    if (Swallowed(wParam)) {
                        return 0;
                    }
                    return OnCharacter(window, *state, wParam);
                case WM_UNDO:
                case EM_UNDO: {
                    const bool had = state->history.CanUndo();
                    Walk(window, *state, *this, false);
                    return had ? TRUE : FALSE;
                }
                case EM_CANUNDO:
                    return state->history.CanUndo() ? TRUE : FALSE;
                case WM_SIZE: {
                    // After the EDIT has laid its lines out again in the new size.
                    const LRESULT result = ::DefSubclassProc(window, message, wParam, lParam);
                    FitScrollBar(window);
                    return result;
                }
                default:
                    return std::nullopt;
            }
        });
}

std::string MessageTextBox::Text() const {
    return win32::Utf8(ForEdit(Plain(win32::WindowTextW(Of(*this)))));
}

void MessageTextBox::SetText(const std::string& text) {
    ::HWND window = Of(*this);
    BoxState* state = StateOf(window);
    if (state == nullptr) {
        return;
    }
    const MessageTextRules::Prepared prepared =
        MessageTextRules::ForSetting(Plain(win32::Wide(text)));
    Show(window, *state, prepared.text, 0);
    state->history.Reset(prepared.text);
    const MessageTextRules::Outcome outcome =
        state->rules.Check(prepared.text, 0, std::nullopt, prepared.hint);
    Apply(window, *state, outcome, ForEdit(prepared.text));
    Tell(*this, outcome);
}

bool MessageTextBox::CanUndo() const {
    const BoxState* state = StateOf(Of(*this));
    return state != nullptr && state->history.CanUndo();
}

bool MessageTextBox::CanRedo() const {
    const BoxState* state = StateOf(Of(*this));
    return state != nullptr && state->history.CanRedo();
}

void MessageTextBox::SetBackColor(std::uint32_t color) {
    ::HWND window = Of(*this);
    if (BoxState* state = StateOf(window)) {
        if (state->brush != nullptr) {
            ::DeleteObject(state->brush);
        }
        state->back = win32::Resolve(color);
        state->brush = ::CreateSolidBrush(state->back);
        ::InvalidateRect(window, nullptr, TRUE);
    }
}

void MessageTextBox::SetForeColor(std::uint32_t color) {
    ::HWND window = Of(*this);
    if (BoxState* state = StateOf(window)) {
        state->fore = win32::Resolve(color);
        if (state->brush == nullptr) {
            state->brush = ::CreateSolidBrush(state->back);  // the text's colour needs the call
        }
        ::InvalidateRect(window, nullptr, TRUE);
    }
}
