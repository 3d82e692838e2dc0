// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/module1/Platform.h"

class Form1;

// The core's outside operations on the main window: its boxes, its previews and its
// message text box, and the clock.
class Form1Platform : public Module1::Platform {
public:
    explicit Form1Platform(Form1& form1);

    void MsgBox(const std::string& prompt) override;
    std::string InputBox(const std::string& prompt) override;
    std::string Date() override;
    std::string Time() override;
    void PSet(Module1::PictureBox box, int x, int y, std::uint32_t color) override;
    void SetText1(const std::string& text) override;
    std::string Text1() override;

private:
    Form1& form1_;
};
