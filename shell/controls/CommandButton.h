// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <functional>
#include <string>

#include "shell/controls/Control.h"

// A push button. None is the form's default: Enter presses no button.
class CommandButton : public Control {
public:
    CommandButton(Control& parent, const std::string& caption);

    [[nodiscard]] std::string Caption() const;

    std::function<void()> Click;
};
