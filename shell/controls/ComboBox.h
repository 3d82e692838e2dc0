// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <functional>
#include <string>

#include "shell/controls/Control.h"

// A drop-down combo box with a text part: typing into it changes no entry.
class ComboBox : public Control {
public:
    explicit ComboBox(Control& parent);

    void AddItem(const std::string& item);
    [[nodiscard]] int ListCount() const;
    // The chosen entry's index, -1 when none is chosen.
    [[nodiscard]] int ListIndex() const;
    void SetListIndex(int index);
    void SetText(const std::string& text);
    [[nodiscard]] std::string Text() const;

    // The user chose the entry at index.
    std::function<void(int index)> Click;
};
