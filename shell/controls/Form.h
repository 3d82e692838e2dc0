// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <initializer_list>
#include <string>
#include <vector>

#include "shell/controls/Control.h"

// A top-level window. A form class derives from Form, makes its controls as members (the
// form first in their parents' chain, then each control after its parent) and overrides the
// events it handles, named as VB names them.
class Form : public Control {
public:
    enum class BorderStyle {
        None,         // no frame, no title bar, a fixed size: shaped windows
        Sizable,      // a frame the user resizes; the controls keep their places
        FixedDialog,  // a dialog box's frame, at a fixed size
    };

    explicit Form(BorderStyle style = BorderStyle::Sizable);
    ~Form() override;

    void SetCaption(const std::string& caption);
    [[nodiscard]] std::string Caption() const;

    // Shows the form and goes on.
    void Show();
    // Shows the form over its owner, takes the whole program's input, and returns when it has
    // unloaded or been hidden.
    void ShowModal();
    void Hide();
    // Closes the form as its close box does: Form_QueryUnload may keep it, else Form_Unload
    // runs and the form hides. The last form's closing ends the program's event loop.
    void Unload();

    // The form stays above owner and goes with it.
    void SetOwner(const Form& owner);
    // Places the form in the middle of the screen owner is on (the primary screen without one).
    void CentreOnScreen(const Form* owner = nullptr);
    // Places the form in the middle of what shows of owner: a shaped window's visible part, not
    // the whole rectangle the window system would centre on.
    void CentreOn(const Form& owner);

    // With key preview Form_KeyDown sees every key press first; the focused control still gets it.
    void SetKeyPreview(bool preview);
    // Files dropped on the form come to Form_OLEDragDrop.
    void SetAcceptFiles(bool accept);
    // The order the Tab key walks the controls in.
    static void SetTabOrder(std::initializer_list<Control*> controls);

    // Once the form and its controls are made, before it shows: the start-up or the form's
    // own constructor calls it, as VB's Load statement does.
    virtual void Form_Load() {}
    // KeyCode: the Windows virtual-key code (letters and digits as their capitals' codes, F1
    // 112, Esc 27); 0 never comes. Shift: vbShiftMask | vbCtrlMask | vbAltMask.
    virtual void Form_KeyDown(int KeyCode, int Shift) {
        (void)KeyCode;
        (void)Shift;
    }
    // Before the form closes by Unload or its close box; setting cancel keeps it open.
    virtual void Form_QueryUnload(bool& cancel) { (void)cancel; }
    virtual void Form_Unload() {}
    // The paths of the files dropped, in the system's bytes (UTF-8 where paths are wide), once
    // the drop is over: a box shown here does not hold up the program the files came from.
    virtual void Form_OLEDragDrop(const std::vector<std::string>& files) { (void)files; }
};
