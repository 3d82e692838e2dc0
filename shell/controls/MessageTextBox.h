// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "shell/controls/Control.h"

// The message text box: several lines, within the limit of the text item the text needs
// (ISO-8859-1 while it fits, else Unicode), where a line break counts as two (it travels as
// CR LF). What the user types, pastes or drops is cut at the limit, and refused whole when it
// holds a character no item carries (beyond the Basic Multilingual Plane); each refusal says
// why. A longer text set by the program is cut.
class MessageTextBox : public Control {
public:
    explicit MessageTextBox(Control& parent);

    // The text with CR LF line breaks, UTF-8.
    [[nodiscard]] std::string Text() const;
    void SetText(const std::string& text);
    // Whether the box has typing of its own to undo or redo.
    [[nodiscard]] bool CanUndo() const;
    [[nodiscard]] bool CanRedo() const;
    void SetBackColor(std::uint32_t color);  // 0x00BBGGRR
    void SetForeColor(std::uint32_t color);

    // Every change of the text, by the user or the program.
    std::function<void()> Change;
    // An edit was refused or cut, or moved the text into the other item; short enough for
    // the hint line.
    std::function<void(const std::string& reason)> Refused;
};
