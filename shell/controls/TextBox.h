// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>

#include "shell/controls/Control.h"

// A one-line text box.
class TextBox : public Control {
public:
    explicit TextBox(Control& parent);

    void SetText(const std::string& text);
    [[nodiscard]] std::string Text() const;
};
