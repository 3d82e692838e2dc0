// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/win32/Win32Window.h"

#include <commctrl.h>
#include <windowsx.h>

#include <map>
#include <memory>
#include <vector>

#include "shell/controls/Form.h"

namespace win32 {
namespace {

// Attaches a WindowData and a subclass procedure to each window it creates, so that handlers can
// be added to system controls and forms alike. Route takes the window's messages, offers a child's
// notification to that child's handlers first, then runs the window's own handlers and falls back
// to DefSubclassProc. On WM_NCDESTROY it detaches the data, runs the destroyed calls and frees the
// data once no handler is using it. RunMessageLoop feeds the windows, with PreTranslate taking
// form key previews and dialog keys before dispatch. The shared tables and counters have no lock,
// so this belongs on the UI thread.
constexpr UINT_PTR kSubclassId = 0x50454C4D;  // "PELM"
constexpr int kFirstControlId = 100;

// What the runtime keeps with each of its windows.
struct WindowData {
    std::vector<Handler> handlers;
    std::vector<std::function<void()>> destroyed;
    FontData font;
    // Empty until SetFormState; PreTranslate leaves messages alone when the root window has none.
    std::optional<FormState> form;
    int depth = 0;      // handlers of this window running now, one inside another
    bool gone = false;  // destroyed while they ran: freed when the last returns
};

// Kept as a window property too, as MinGW's comctl32 import library lacks GetWindowSubclass.
constexpr const wchar_t* kDataProperty = L"PelmoraWindowData";

// Null for a window that was not subclassed here, and again once WM_NCDESTROY has removed the
// property.
WindowData* DataOf(::HWND window) {
    return window != nullptr ? static_cast<WindowData*>(::GetPropW(window, kDataProperty))
                             : nullptr;
}

// Calls the window's handlers, newest first; a handler added meanwhile waits for the next message.
std::optional<LRESULT> Dispatch(WindowData& data, UINT message, WPARAM wParam, LPARAM lParam) {
    ++data.depth;
    std::optional<LRESULT> result;
    // The count is taken once, before the first handler runs. A handler that destroys the window
    // sets gone, which ends the loop; the raised depth keeps data alive until then.
    for (std::size_t i = data.handlers.size(); i-- > 0 && !data.gone;) {
        const Handler handler = data.handlers[i];  // a copy: the handler may add another
        result = handler(message, wParam, lParam);
        if (result) {
            break;
        }
    }
    --data.depth;
    return result;
}

// If a handler at depth 1 destroys its window, the nested WM_NCDESTROY takes depth to 2 and back
// to 1, so nothing is freed there. The outer Route then finds gone set and depth 0, and deletes.
void Release(WindowData* data) {
    if (data->depth == 0) {
        delete data;
    }
}

// The control a notification to its parent is about.
::HWND NotifyingChild(::HWND parent, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_COMMAND:
        case WM_VKEYTOITEM:
        case WM_CHARTOITEM:
        case WM_CTLCOLOREDIT:
        case WM_CTLCOLORSTATIC:
        case WM_CTLCOLORLISTBOX:
        case WM_CTLCOLORBTN:
            // For WM_COMMAND this is null when a menu or accelerator sent it, and Route then
            // reflects nothing.
            return reinterpret_cast<::HWND>(lParam);  // NOLINT: the message's own type
        case WM_NOTIFY:
            return reinterpret_cast<const NMHDR*>(lParam)->hwndFrom;  // NOLINT
        case WM_DRAWITEM:
            return reinterpret_cast<const DRAWITEMSTRUCT*>(lParam)->hwndItem;  // NOLINT
        // This message carries a control id and no window handle, so the child is looked up by the
        // id CreateChild gave it.
        case WM_MEASUREITEM:
            return ::GetDlgItem(parent, static_cast<int>(wParam));
        default:
            return nullptr;
    }
}

LRESULT CALLBACK Route(::HWND window, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR /*id*/,
                       DWORD_PTR ref) {
    auto* data = reinterpret_cast<WindowData*>(ref);  // NOLINT: what SetWindowSubclass keeps
    if (message == WM_NCDESTROY) {
        (void)Dispatch(*data, message, wParam, lParam);
        // Moved out first, as Release may delete data before the calls run.
        const auto calls = std::move(data->destroyed);
        ::RemoveWindowSubclass(window, Route, kSubclassId);
        ::RemovePropW(window, kDataProperty);
        data->gone = true;
        if (data->font.font != nullptr) {
            ::DeleteObject(data->font.font);
        }
        Release(data);
        // The property is already gone, so DataOf gives null for this window inside these calls,
        // and AddHandler or FontOf on it has no effect.
        for (const auto& call : calls) {
            call();
        }
        return ::DefSubclassProc(window, message, wParam, lParam);
    }
    if (::HWND child = NotifyingChild(window, message, wParam, lParam);
        child != nullptr && child != window) {
        if (WindowData* childData = DataOf(child)) {
            // The offset lets a child's handler tell a notification it caused from the same
            // message sent to it by its own children.
            std::optional<LRESULT> result =
                Dispatch(*childData, message + kReflected, wParam, lParam);
            if (childData->gone) {
                Release(childData);
            }
            if (result) {
                return *result;
            }
        }
    }
    std::optional<LRESULT> result = Dispatch(*data, message, wParam, lParam);
    // The window was destroyed by one of its handlers, so the message must not go on to
    // DefSubclassProc; without a result the answer is 0.
    if (data->gone) {
        Release(data);
        return result.value_or(0);
    }
    return result ? *result : ::DefSubclassProc(window, message, wParam, lParam);
}

// The same pointer is stored twice: Route gets it as its reference value, and DataOf finds it by
// window handle.
void Subclass(::HWND window) {
    auto* data = new WindowData();  // freed in Route, when the window goes
    ::SetPropW(window, kDataProperty, data);
    ::SetWindowSubclass(window, Route, kSubclassId, reinterpret_cast<DWORD_PTR>(data));  // NOLINT
}

// Letters and digits have their upper-case ASCII codes as key codes. F5 gives 116, while Enter,
// Tab and the arrows give 0 and are not previewed.
int KeyCode(WPARAM key) {
    const bool letter = key >= 'A' && key <= 'Z';
    const bool digit = key >= '0' && key <= '9';
    const bool function = key >= VK_F1 && key <= VK_F24;
    return letter || digit || function || key == VK_ESCAPE ? static_cast<int>(key) : 0;
}

// What the loop does with a message before it is dispatched; true when it is done with it.
bool PreTranslate(MSG& msg) {
    if (msg.hwnd == nullptr) {
        return false;
    }
    ::HWND root = ::GetAncestor(msg.hwnd, GA_ROOT);
    FormState* state = FormStateOf(root);
    if (state == nullptr) {
        return false;
    }
    // WM_SYSKEYDOWN covers F10 and keys pressed with Alt. A disabled form, such as one behind a
    // modal window, gets no preview.
    if ((msg.message == WM_KEYDOWN || msg.message == WM_SYSKEYDOWN) && state->keyPreview &&
        ::IsWindowEnabled(root) != FALSE) {
        if (const int code = KeyCode(msg.wParam); code != 0) {
            state->form->Form_KeyDown(code, ShiftKeys());
            if (::IsWindow(msg.hwnd) == FALSE) {
                return true;  // the key closed what it was meant for
            }
            // The key handler may have closed the form or changed its state, so the earlier
            // pointer is not used again.
            state = FormStateOf(root);
        }
    }
    // IsDialogMessageW has already dispatched a message when it returns true, so the loop must not
    // dispatch it again.
    return state != nullptr && state->dialogKeys && ::IsDialogMessageW(root, &msg) != FALSE;
}

}  // namespace

std::wstring Wide(std::string_view utf8) {
    // The conversion call treats a length of zero as an error, so empty text is answered here.
    if (utf8.empty()) {
        return {};
    }
    // The first call only measures and the second fills. With an explicit length no terminator is
    // counted: the two bytes of "é" give a size of 1.
    const int size =
        ::MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
    std::wstring wide(static_cast<std::size_t>(size), L'\0');
    ::MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), wide.data(),
                          size);
    return wide;
}

std::string Utf8(std::wstring_view wide) {
    if (wide.empty()) {
        return {};
    }
    // Measured first, as in Wide; a single "€" gives a size of 3.
    const int size = ::WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()),
                                           nullptr, 0, nullptr, nullptr);
    std::string utf8(static_cast<std::size_t>(size), '\0');
    ::WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), utf8.data(), size,
                          nullptr, nullptr);
    return utf8;
}

std::wstring WindowTextW(::HWND window) {
    if (window == nullptr) {
        return {};
    }
    // One more for the terminator that GetWindowTextW writes. The reported length can exceed the
    // real one, so the text is then cut to the count copied.
    std::wstring text(static_cast<std::size_t>(::GetWindowTextLengthW(window)) + 1, L'\0');
    text.resize(static_cast<std::size_t>(
        ::GetWindowTextW(window, text.data(), static_cast<int>(text.size()))));
    return text;
}

std::string WindowText(::HWND window) {
    return Utf8(WindowTextW(window));
}

void SetWindowText(::HWND window, const std::string& utf8) {
    if (window != nullptr) {
        ::SetWindowTextW(window, Wide(utf8).c_str());
    }
}

std::wstring FullPath(const std::wstring& path) {
    std::wstring full(MAX_PATH, L'\0');
    while (true) {
        const DWORD size =
            ::GetFullPathNameW(path.c_str(), static_cast<DWORD>(full.size()), full.data(), nullptr);
        if (size == 0) {
            return path;
        }
        // On success the size leaves out the terminator; when the buffer is too small it includes
        // it. A 300-character result first gives 301, the buffer grows to that, and the next pass
        // gives 300 and ends.
        if (size < full.size()) {
            full.resize(size);
            return full;
        }
        full.resize(size);
    }
}

// The top bit marks a system colour whose index is in the low byte: 0x80000005 asks GetSysColor
// for index 5. Other values are already COLORREFs and only lose their top byte.
COLORREF Resolve(std::uint32_t color) {
    if ((color & 0x80000000U) != 0) {
        return ::GetSysColor(static_cast<int>(color & 0xFFU));
    }
    return color & 0x00FFFFFFU;
}

::HWND CreateChild(const Control* parent, const wchar_t* className, DWORD style, DWORD exStyle,
                   const std::wstring& text) {
    // Each child gets an id of its own, clear of IDOK and IDCANCEL, which the dialog keys send.
    static int nextId = kFirstControlId;
    ::HWND owner = parent != nullptr ? Of(*parent) : nullptr;
    // A child shows with its parent, as on the other systems; a window of its own stays hidden.
    const DWORD kind = owner != nullptr ? WS_CHILD | WS_VISIBLE : WS_POPUP;
    ::HWND window = ::CreateWindowExW(
        exStyle, className, text.c_str(), style | kind, 0, 0, 0, 0, owner,
        owner != nullptr ? reinterpret_cast<HMENU>(static_cast<INT_PTR>(nextId++))  // NOLINT
                         : nullptr,
        ::GetModuleHandleW(nullptr), nullptr);
    // Subclassed only after creation, so messages sent while the window is being created reach no
    // handler.
    if (window != nullptr) {
        Subclass(window);
        ::SendMessageW(window, WM_SETFONT,
                       reinterpret_cast<WPARAM>(::GetStockObject(DEFAULT_GUI_FONT)), FALSE);
    }
    return window;
}

::HWND CreateTopLevel(DWORD style, DWORD exStyle) {
    static const wchar_t* const formClass =
        OwnClass(L"PelmoraForm", CS_DBLCLKS, ::GetSysColorBrush(COLOR_BTNFACE));
    ::HWND window = ::CreateWindowExW(exStyle, formClass, L"", style, CW_USEDEFAULT, CW_USEDEFAULT,
                                      0, 0, nullptr, nullptr, ::GetModuleHandleW(nullptr), nullptr);
    if (window != nullptr) {
        Subclass(window);
    }
    return window;
}

const wchar_t* OwnClass(const wchar_t* name, UINT classStyle, HBRUSH background) {
    static std::map<std::wstring, bool> registered;
    // The name is compared by its text, and only the first call for it registers; a later call's
    // style and background are ignored.
    if (!registered[name]) {
        WNDCLASSEXW windowClass{};
        windowClass.cbSize = sizeof windowClass;
        windowClass.style = classStyle;
        // The class adds no behaviour of its own; that comes from the handlers Route runs.
        windowClass.lpfnWndProc = ::DefWindowProcW;
        windowClass.hInstance = ::GetModuleHandleW(nullptr);
        windowClass.hCursor = ::LoadCursorW(nullptr, IDC_ARROW);  // NOLINT: the system's cursor
        windowClass.hbrBackground = background;
        windowClass.lpszClassName = name;
        windowClass.hIcon = ::LoadIconW(windowClass.hInstance, MAKEINTRESOURCEW(1));
        ::RegisterClassExW(&windowClass);
        registered[name] = true;
    }
    return name;
}

// Without window data the handler is dropped silently. The latest one added runs first, so it can
// answer a message before the earlier ones see it.
void AddHandler(::HWND window, Handler handler) {
    if (WindowData* data = DataOf(window)) {
        data->handlers.push_back(std::move(handler));
    }
}

void OnDestroyed(::HWND window, std::function<void()> call) {
    if (WindowData* data = DataOf(window)) {
        data->destroyed.push_back(std::move(call));
    }
}

// Points into the window's data, so it must not be kept past the window's destruction. Route
// deletes the font left in it.
FontData* FontOf(::HWND window) {
    WindowData* data = DataOf(window);
    return data != nullptr ? &data->font : nullptr;
}

FormState* FormStateOf(::HWND window) {
    WindowData* data = DataOf(window);
    return data != nullptr && data->form ? &*data->form : nullptr;
}

void SetFormState(::HWND window, const FormState& state) {
    if (WindowData* data = DataOf(window)) {
        data->form = state;
    }
}

void PaintParentBackground(::HWND window, HDC dc) {
    ::HWND parent = ::GetParent(window);
    if (parent == nullptr) {
        return;
    }
    POINT origin{0, 0};
    ::MapWindowPoints(window, parent, &origin, 1);
    // With the child at 30, 20 in its parent, the origin moves by -30, -20, so the parent's point
    // 30, 20 lands on the child's corner. The old origin is kept because the DC may already be
    // shifted.
    POINT before{};
    ::OffsetViewportOrgEx(dc, -origin.x, -origin.y, &before);
    ::SendMessageW(parent, WM_PRINTCLIENT, reinterpret_cast<WPARAM>(dc), PRF_CLIENT);
    ::SetViewportOrgEx(dc, before.x, before.y, nullptr);
}

int Buttons(WPARAM keys) {
    return ((keys & MK_LBUTTON) != 0 ? vbLeftButton : 0) |
           ((keys & MK_RBUTTON) != 0 ? vbRightButton : 0) |
           ((keys & MK_MBUTTON) != 0 ? vbMiddleButton : 0);
}

// Mouse messages carry Shift and Ctrl in wParam but not Alt, so Alt is read from the key state,
// which is negative while the key is down.
int ShiftOfMouse(WPARAM keys) {
    return ((keys & MK_SHIFT) != 0 ? vbShiftMask : 0) |
           ((keys & MK_CONTROL) != 0 ? vbCtrlMask : 0) |
           (::GetKeyState(VK_MENU) < 0 ? vbAltMask : 0);
}

int ShiftKeys() {
    return (::GetKeyState(VK_SHIFT) < 0 ? vbShiftMask : 0) |
           (::GetKeyState(VK_CONTROL) < 0 ? vbCtrlMask : 0) |
           (::GetKeyState(VK_MENU) < 0 ? vbAltMask : 0);
}

// The coordinates are signed: with the mouse captured, a point 5 pixels left of the window is -5,
// which an unsigned word would give as 65531.
POINT MousePoint(LPARAM lParam) {
    return POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
}

int RunMessageLoop(const std::function<bool()>& until) {
    MSG msg{};
    // The condition is tested between messages, so a change made elsewhere is noticed only after
    // another message arrives. An empty one means the loop runs until WM_QUIT.
    while (!(until && until())) {
        const BOOL got = ::GetMessageW(&msg, nullptr, 0, 0);
        if (got == 0) {
            // This loop has consumed WM_QUIT, so it is posted again for the loop it is nested in.
            if (until) {
                ::PostQuitMessage(static_cast<int>(msg.wParam));  // the outer loop ends too
            }
            return static_cast<int>(msg.wParam);
        }
        if (got == -1) {
            return 1;
        }
        if (PreTranslate(msg)) {
            continue;
        }
        ::TranslateMessage(&msg);
        ::DispatchMessageW(&msg);
    }
    return 0;
}

}  // namespace win32
