// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Before windows.h, whose macros of the same names would otherwise rename its constants.
#include "shell/controls/Control.h"
#include "shell/controls/ControlFont.h"

#include <windows.h>

#include <functional>
#include <optional>
#include <string>
#include <string_view>

class Form;

// On Win32 a control's native window is a real HWND. Every window the runtime makes, of the
// system's classes (EDIT, LISTBOX, ...) or of its own, is subclassed once: its messages go
// through the handlers the control files add, newest first, then to the class's own procedure.
// What a control tells its parent (WM_COMMAND, WM_NOTIFY, WM_CTLCOLOR*, WM_DRAWITEM,
// WM_MEASUREITEM, WM_VKEYTOITEM, WM_CHARTOITEM) comes back to the control's own handlers as the
// message plus kReflected, so each control file handles its own notifications.
namespace win32 {

inline ::HWND Of(mDeclare::HWND window) {
    return reinterpret_cast<::HWND>(window);  // NOLINT: the handle is the window
}
inline ::HWND Of(const Control& control) {
    return Of(control.hWnd());
}
inline mDeclare::HWND Handle(::HWND window) {
    return reinterpret_cast<mDeclare::HWND>(window);  // NOLINT: the handle is the window
}
inline ::HRGN Of(mDeclare::HRGN region) {
    return reinterpret_cast<::HRGN>(region);  // NOLINT: the handle is the region
}
inline mDeclare::HRGN Handle(::HRGN region) {
    return reinterpret_cast<mDeclare::HRGN>(region);  // NOLINT: the handle is the region
}

// Texts cross to Windows as UTF-16; invalid UTF-8 comes through as replacement marks.
[[nodiscard]] std::wstring Wide(std::string_view utf8);
[[nodiscard]] std::string Utf8(std::wstring_view wide);
[[nodiscard]] std::wstring WindowTextW(::HWND window);
[[nodiscard]] std::string WindowText(::HWND window);
void SetWindowText(::HWND window, const std::string& utf8);

// The path made absolute and clean ("." and ".." gone, "/" turned "\\"), as the system reads
// it; the path itself where the system cannot.
[[nodiscard]] std::wstring FullPath(const std::wstring& path);

// A colour 0x00BBGGRR with the top bit set is a system colour (VB's &H8000000F): its index.
[[nodiscard]] COLORREF Resolve(std::uint32_t color);

// A message a window gets; a handler gives the result when it took the message, nothing to
// pass it on to the next handler and at last to the window's class.
using Handler = std::function<std::optional<LRESULT>(UINT message, WPARAM wParam, LPARAM lParam)>;
inline constexpr UINT kReflected = 0x2000;  // OCM__BASE, as ATL reflects them

// A child window of parent's window (a hidden top-level one without a parent), of a system
// class or one of the runtime's own (OwnClass), with the runtime's routing. Ids start at 100,
// clear of IDOK and IDCANCEL.
[[nodiscard]] ::HWND CreateChild(const Control* parent, const wchar_t* className, DWORD style,
                                 DWORD exStyle = 0, const std::wstring& text = std::wstring());
// A top-level window of the runtime's form class.
[[nodiscard]] ::HWND CreateTopLevel(DWORD style, DWORD exStyle);
// The runtime's own window class of that name, registered on first use; what it draws and
// does is its handlers'. Forms' class carries the program's icon (resource 1).
[[nodiscard]] const wchar_t* OwnClass(const wchar_t* name, UINT classStyle = CS_DBLCLKS,
                                      HBRUSH background = nullptr);

void AddHandler(::HWND window, Handler handler);
// Runs what RunOnUiThread queues for the window; every control's window does.
void ServeQueuedCalls(::HWND window);
// Runs when the window is being destroyed (WM_NCDESTROY), after its handlers.
void OnDestroyed(::HWND window, std::function<void()> call);

// The font a control asked for, kept with its window; the window owns the HFONT.
struct FontData {
    FontDescription description;
    bool set = false;
    HFONT font = nullptr;
};
[[nodiscard]] FontData* FontOf(::HWND window);

// What the message loop needs of a form: the top-level window's own, null for other windows.
struct FormState {
    Form* form = nullptr;
    bool keyPreview = false;  // Form_KeyDown sees each key press first
    bool dialogKeys = false;  // Tab and the arrows walk the controls, as in a dialog box
};
[[nodiscard]] FormState* FormStateOf(::HWND window);
void SetFormState(::HWND window, const FormState& state);

// Paints what the parent shows under the window into dc: the background of a window that
// draws no background of its own (hot spots, transparent labels). The parent paints it on
// WM_PRINTCLIENT; picture boxes do.
void PaintParentBackground(::HWND window, HDC dc);

// The mouse message's buttons and shift keys as VB numbers them, and its place.
[[nodiscard]] int Buttons(WPARAM keys);
[[nodiscard]] int ShiftOfMouse(WPARAM keys);
[[nodiscard]] int ShiftKeys();  // the keyboard's now
[[nodiscard]] POINT MousePoint(LPARAM lParam);

// Takes and dispatches messages until the program quits (the exit code) or, with until, until
// it is true. Key presses go to a form's Form_KeyDown first when it has key preview; forms with
// a frame let Tab walk their controls.
int RunMessageLoop(const std::function<bool()>& until = {});

}  // namespace win32
