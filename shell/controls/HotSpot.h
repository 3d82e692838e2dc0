// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <functional>
#include <string>

#include "shell/controls/Control.h"

// An invisible hot spot over one of the phone's keys: Click when the left button is
// pressed and released over it, MouseMove whenever the pointer moves over it. Screen readers
// see a button named by its command, which presses as a click does.
class HotSpot : public Control {
public:
    explicit HotSpot(Control& parent);

    // name: what the hot spot does, as its hint says; key: the key that does the same.
    void SetCommand(const std::string& name, const std::string& key);

    std::function<void()> Click;
    std::function<void()> MouseMove;
};
