// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <functional>

#include "shell/controls/ControlFont.h"
#include "shell/mDeclare.h"

// The mouse buttons and shift keys of the Button and Shift arguments of the mouse and key
// events, as VB numbers them.
inline constexpr int vbLeftButton = 1;
inline constexpr int vbRightButton = 2;
inline constexpr int vbMiddleButton = 4;
inline constexpr int vbShiftMask = 1;
inline constexpr int vbCtrlMask = 2;
inline constexpr int vbAltMask = 4;

// The mouse events' signature: MouseDown(Button, Shift, X, Y), X and Y in the control's pixels.
using MouseEvent = std::function<void(int Button, int Shift, int X, int Y)>;

// A control of a form, or a form itself: one native window of the forms runtime (a widget on
// Qt, an HWND on Win32), which the control owns and destroys with itself. Positions and sizes
// are twips of the parent, at TwipsPerPixelX/Y twips a pixel; texts are UTF-8. A control
// neither copies nor moves: its native window calls it back where it is.
class Control {
public:
    virtual ~Control();
    Control(const Control&) = delete;
    Control& operator=(const Control&) = delete;

    void Move(int left, int top, int width, int height);
    [[nodiscard]] int Left() const;
    [[nodiscard]] int Top() const;
    [[nodiscard]] int Width() const;
    [[nodiscard]] int Height() const;

    [[nodiscard]] bool Visible() const;
    void SetVisible(bool visible);
    [[nodiscard]] bool Enabled() const;
    void SetEnabled(bool enabled);
    void SetFocus();
    [[nodiscard]] bool HasFocus() const;
    // Brings the control in front of its siblings, as VB's ZOrder 0.
    void ZOrder();
    // Paints the control now, not when the event loop next gets to it.
    void Refresh();

    // Asks for the font by name; where the system has no such family its substitute stands in.
    void SetFont(const FontDescription& font);
    // What SetFont asked for; a default description if it never did.
    [[nodiscard]] FontDescription Font() const;

    // The native window; null once the system has destroyed it.
    [[nodiscard]] mDeclare::HWND hWnd() const { return window_; }

protected:
    // Takes the native window the system's implementation made for the control.
    explicit Control(mDeclare::HWND window);

private:
    mDeclare::HWND window_;
};
