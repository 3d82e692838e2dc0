// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>

class Form;

// The modal boxes the program shows, the window's own and those the core shows through its
// platform: OK-only message boxes without an icon and the one input box, all titled "Pelmora",
// centred on what shows of the form they are over. Texts are UTF-8. The tests put a recording
// implementation in its place.
class Dialogs {
public:
    virtual ~Dialogs() = default;
    // The text may break its lines with CR, LF or CR LF.
    virtual void MsgBox(const Form* parent, const std::string& prompt) = 0;
    // Cancel gives an empty text.
    virtual std::string InputBox(const Form* parent, const std::string& prompt) = 0;
    // The desktop's own file dialog; filter as "Pictures (*.png *.bmp);;All files (*)".
    // Cancel gives an empty text.
    virtual std::string OpenFileName(const Form* parent, const std::string& title,
                                     const std::string& filter) = 0;
};

// Shown in every box's title bar.
inline const char* const kAppTitle = "Pelmora";
