// SPDX-License-Identifier: GPL-3.0-or-later
// The boxes on Win32: MessageBox, the input box as a dialog template of the runtime's own and
// the common file dialog.
#include "shell/win32/Win32Window.h"  // first: it orders windows.h after the runtime's headers

#include <commdlg.h>

#include <algorithm>
#include <array>
#include <cwchar>
#include <string_view>
#include <vector>

#include "core/LineBreaks.h"
#include "shell/controls/FileDialogFilter.h"
#include "shell/controls/Form.h"
#include "shell/win32/DialogsWin32.h"

namespace {

// The input box's controls, for whoever drives the box from outside.
constexpr WORD kPromptId = 100;
constexpr WORD kAnswerId = 101;
// The system classes' atoms in a dialog template.
constexpr WORD kButton = 0x0080;
constexpr WORD kEdit = 0x0081;
constexpr WORD kStatic = 0x0082;
// The longest path Windows takes with its \\?\ prefix, in UTF-16 units.
constexpr DWORD kLongestPath = 32768;

// Over a hidden window a box goes unowned and centres on the screen instead.
::HWND VisibleOwner(const Form* parent) {
    ::HWND window = parent != nullptr ? win32::Of(*parent) : nullptr;
    return window != nullptr && ::IsWindowVisible(window) != FALSE ? window : nullptr;
}

RECT WorkAreaNear(::HWND window) {
    MONITORINFO info{};
    info.cbSize = sizeof info;
    ::GetMonitorInfoW(::MonitorFromWindow(window, MONITOR_DEFAULTTOPRIMARY), &info);
    return info.rcWork;
}

// The middle of what shows of the window: a shaped window's region is in its own coordinates.
POINT ShownMiddle(::HWND window) {
    RECT place{};
    ::GetWindowRect(window, &place);
    RECT shown{0, 0, place.right - place.left, place.bottom - place.top};
    if (HRGN region = ::CreateRectRgn(0, 0, 0, 0); region != nullptr) {
        if (::GetWindowRgn(window, region) != ERROR) {
            ::GetRgnBox(region, &shown);
        }
        ::DeleteObject(region);
    }
    return POINT{place.left + (shown.left + shown.right) / 2,
                 place.top + (shown.top + shown.bottom) / 2};
}

// Centres the box on what shows of over, or on the screen without it, kept on the screen.
void PlaceCentred(::HWND box, ::HWND over) {
    const RECT work = WorkAreaNear(over != nullptr ? over : box);
    const POINT middle = over != nullptr
                             ? ShownMiddle(over)
                             : POINT{(work.left + work.right) / 2, (work.top + work.bottom) / 2};
    RECT place{};
    ::GetWindowRect(box, &place);
    const LONG width = place.right - place.left;
    const LONG height = place.bottom - place.top;
    const LONG x = std::max(work.left, std::min(middle.x - width / 2, work.right - width));
    const LONG y = std::max(work.top, std::min(middle.y - height / 2, work.bottom - height));
    ::SetWindowPos(box, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

bool IsDialogBox(::HWND window) {
    std::array<wchar_t, 8> name{};
    return ::GetClassNameW(window, name.data(), static_cast<int>(name.size())) > 0 &&
           std::wstring_view(name.data()) == L"#32770";
}

// While it lives, the next dialog box this thread activates (MessageBox's, the file dialog) is
// centred on what shows of over, before it is first drawn.
class CentreNextBox {
public:
    explicit CentreNextBox(::HWND over) : previous_(pending_) {
        if (over != nullptr) {
            pending_ = over;
            hook_ =
                ::SetWindowsHookExW(WH_CBT, &CentreNextBox::Hook, nullptr, ::GetCurrentThreadId());
        }
    }
    ~CentreNextBox() {
        if (hook_ != nullptr) {
            ::UnhookWindowsHookEx(hook_);
        }
        pending_ = previous_;
    }
    CentreNextBox(const CentreNextBox&) = delete;
    CentreNextBox& operator=(const CentreNextBox&) = delete;

private:
    static LRESULT CALLBACK Hook(int code, WPARAM wParam, LPARAM lParam) {
        auto* window = reinterpret_cast<::HWND>(wParam);  // NOLINT: HCBT_ACTIVATE's window
        if (code == HCBT_ACTIVATE && pending_ != nullptr && IsDialogBox(window)) {
            ::HWND over = pending_;
            pending_ = nullptr;
            PlaceCentred(window, over);
        }
        return ::CallNextHookEx(nullptr, code, wParam, lParam);
    }

    static thread_local ::HWND pending_;
    ::HWND previous_;
    HHOOK hook_ = nullptr;
};

thread_local ::HWND CentreNextBox::pending_ = nullptr;

// A dialog template in memory, laid out as DialogBoxIndirect reads it: DLGTEMPLATE and each
// DLGITEMTEMPLATE on a DWORD boundary, texts as NUL-ended UTF-16.
class DialogTemplate {
public:
    // Size in dialog units; the font is the dialog's and its controls'.
    DialogTemplate(DWORD style, short width, short height, const std::wstring& title,
                   WORD pointSize, const wchar_t* font) {
        Dword(style | DS_SETFONT);
        Dword(0);             // extended style
        words_.push_back(0);  // the item count, counted as items come
        Dimensions(0, 0, width, height);
        words_.push_back(0);  // no menu
        words_.push_back(0);  // the standard dialog class
        Text(title);
        words_.push_back(pointSize);
        Text(font);
    }

    // classAtom: kButton, kEdit or kStatic.
    void Item(WORD classAtom, WORD id, DWORD style, short x, short y, short width, short height,
              const std::wstring& text = std::wstring()) {
        if (words_.size() % 2 != 0) {
            words_.push_back(0);
        }
        Dword(style | WS_CHILD | WS_VISIBLE);
        Dword(0);
        Dimensions(x, y, width, height);
        words_.push_back(id);
        words_.push_back(0xFFFF);
        words_.push_back(classAtom);
        Text(text);
        words_.push_back(0);  // no creation data
        ++words_[kItemCount];
    }

    [[nodiscard]] const DLGTEMPLATE* Get() const {
        return reinterpret_cast<const DLGTEMPLATE*>(words_.data());  // NOLINT: its layout
    }

private:
    static constexpr std::size_t kItemCount = 4;  // after the style and the extended style

    void Dword(DWORD value) {
        words_.push_back(LOWORD(value));
        words_.push_back(HIWORD(value));
    }
    void Dimensions(short x, short y, short width, short height) {
        for (const short value : {x, y, width, height}) {
            words_.push_back(static_cast<WORD>(value));
        }
    }
    void Text(std::wstring_view text) {
        words_.insert(words_.end(), text.begin(), text.end());
        words_.push_back(0);
    }

    std::vector<WORD> words_;  // new's storage is aligned for a DWORD
};

// VB's input box: the prompt at the top left, OK and Cancel beside it, the answer below.
DialogTemplate InputBoxTemplate() {
    DialogTemplate box(WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME, 240, 76,
                       win32::Wide(kAppTitle), 8, L"MS Shell Dlg");
    box.Item(kStatic, kPromptId, SS_LEFT | SS_NOPREFIX, 7, 7, 170, 40);
    box.Item(kEdit, kAnswerId, ES_LEFT | ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP, 7, 55, 226, 14);
    box.Item(kButton, IDOK, BS_DEFPUSHBUTTON | WS_TABSTOP, 183, 7, 50, 14, L"OK");
    box.Item(kButton, IDCANCEL, BS_PUSHBUTTON | WS_TABSTOP, 183, 25, 50, 14, L"Cancel");
    return box;
}

// A prompt longer than its place grows the box downwards, so none of it is cut.
void FitPrompt(::HWND box) {
    ::HWND prompt = ::GetDlgItem(box, kPromptId);
    RECT place{};
    ::GetClientRect(prompt, &place);
    const std::wstring text = win32::WindowTextW(prompt);
    RECT needed{0, 0, place.right, 0};
    HDC dc = ::GetDC(prompt);
    HGDIOBJ before = ::SelectObject(dc, reinterpret_cast<HGDIOBJ>(  // NOLINT: WM_GETFONT's
                                            ::SendMessageW(prompt, WM_GETFONT, 0, 0)));
    ::DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &needed,
                DT_CALCRECT | DT_WORDBREAK | DT_NOPREFIX | DT_EDITCONTROL);
    ::SelectObject(dc, before);
    ::ReleaseDC(prompt, dc);
    const LONG grow = needed.bottom - place.bottom;
    if (grow <= 0) {
        return;
    }
    ::SetWindowPos(prompt, nullptr, 0, 0, place.right, needed.bottom,
                   SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    ::HWND answer = ::GetDlgItem(box, kAnswerId);
    RECT field{};
    ::GetWindowRect(answer, &field);
    ::MapWindowPoints(nullptr, box, reinterpret_cast<POINT*>(&field), 2);  // NOLINT: two points
    ::SetWindowPos(answer, nullptr, field.left, field.top + grow, 0, 0,
                   SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    RECT frame{};
    ::GetWindowRect(box, &frame);
    ::SetWindowPos(box, nullptr, 0, 0, frame.right - frame.left, frame.bottom - frame.top + grow,
                   SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

struct InputBoxState {
    std::wstring prompt;
    ::HWND over = nullptr;
    std::wstring answer;
};

INT_PTR CALLBACK InputBoxProc(::HWND box, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_INITDIALOG: {
            ::SetWindowLongPtrW(box, DWLP_USER, lParam);
            const auto* state = reinterpret_cast<const InputBoxState*>(lParam);  // NOLINT: ours
            ::SetDlgItemTextW(box, kPromptId, state->prompt.c_str());
            FitPrompt(box);
            PlaceCentred(box, state->over);
            ::SetFocus(::GetDlgItem(box, kAnswerId));
            return FALSE;  // the focus is set
        }
        case WM_COMMAND: {
            auto* state = reinterpret_cast<InputBoxState*>(  // NOLINT: set at WM_INITDIALOG
                ::GetWindowLongPtrW(box, DWLP_USER));
            // The close box, like Esc, comes as IDCANCEL; Enter as the default button's IDOK.
            if (LOWORD(wParam) == IDOK) {
                state->answer = win32::WindowTextW(::GetDlgItem(box, kAnswerId));
                ::EndDialog(box, IDOK);
                return TRUE;
            }
            if (LOWORD(wParam) == IDCANCEL) {
                ::EndDialog(box, IDCANCEL);
                return TRUE;
            }
            return FALSE;
        }
        default:
            return FALSE;
    }
}

}  // namespace

void Win32Dialogs::MsgBox(const Form* parent, const std::string& prompt) {
    ::HWND owner = VisibleOwner(parent);
    const std::wstring text = win32::Wide(pelmora::WithLineBreaks(prompt, "\r\n"));
    const std::wstring title = win32::Wide(kAppTitle);
    const CentreNextBox centred(owner);
    // Unowned, it still holds up every window of the program until it is answered.
    const auto modal = static_cast<UINT>(owner != nullptr ? MB_APPLMODAL : MB_TASKMODAL);
    ::MessageBoxW(owner, text.c_str(), title.c_str(), MB_OK | modal);
}

std::string Win32Dialogs::InputBox(const Form* parent, const std::string& prompt) {
    InputBoxState state{
        win32::Wide(pelmora::WithLineBreaks(prompt, "\r\n")), VisibleOwner(parent), {}};
    const DialogTemplate box = InputBoxTemplate();
    const INT_PTR chosen = ::DialogBoxIndirectParamW(
        ::GetModuleHandleW(nullptr), box.Get(), state.over, &InputBoxProc,
        reinterpret_cast<LPARAM>(&state));  // NOLINT: handed back at WM_INITDIALOG
    return chosen == IDOK ? win32::Utf8(state.answer) : std::string();
}

std::string Win32Dialogs::OpenFileName(const Form* parent, const std::string& title,
                                       const std::string& filter) {
    const std::wstring filters = win32::Wide(WindowsFileFilter(filter));
    const std::wstring caption = win32::Wide(title);
    std::wstring path(kLongestPath, L'\0');
    OPENFILENAMEW dialog{};
    dialog.lStructSize = sizeof dialog;
    dialog.hwndOwner = VisibleOwner(parent);
    dialog.lpstrFilter = filters.empty() ? nullptr : filters.c_str();
    dialog.nFilterIndex = 1;
    dialog.lpstrFile = path.data();
    dialog.nMaxFile = kLongestPath;
    dialog.lpstrTitle = caption.empty() ? nullptr : caption.c_str();
    // The current folder is where conversions are written: choosing a file leaves it.
    dialog.Flags =
        OFN_FILEMUSTEXIST | OFN_PATHMUSTEXIST | OFN_NOCHANGEDIR | OFN_EXPLORER | OFN_HIDEREADONLY;
    // Where Windows would put it, at the owner's corner, it can run off the screen.
    const CentreNextBox centred(dialog.hwndOwner);
    if (::GetOpenFileNameW(&dialog) == FALSE) {
        return {};
    }
    path.resize(std::wcslen(path.c_str()));
    return win32::Utf8(path);
}
