// SPDX-License-Identifier: GPL-3.0-or-later
#include "windows/form1/Form1Platform.h"

#include <ctime>

#include "core/ClockText.h"
#include "shell/controls/Dialogs.h"
#include "windows/form1/form1.h"

// Forwards the core's requests to the Form1 it was built with, and answers those for date and time
// from the system clock. It keeps only a reference, so the form must outlive it.
Form1Platform::Form1Platform(Form1& form1) : form1_(form1) {}

void Form1Platform::MsgBox(const std::string& prompt) {
    form1_.dialogs().MsgBox(&form1_, prompt);
}

std::string Form1Platform::InputBox(const std::string& prompt) {
    return form1_.dialogs().InputBox(&form1_, prompt);
}

std::string Form1Platform::Date() {
    return pelmora::DateText(std::time(nullptr));
}

std::string Form1Platform::Time() {
    return pelmora::TimeText(std::time(nullptr));
}

// A box other than Pic1 is drawn on Pic2.
void Form1Platform::PSet(Module1::PictureBox box, int x, int y, std::uint32_t color) {
    (box == Module1::PictureBox::Pic1 ? form1_.Pic1 : form1_.Pic2).PSet(x, y, color);
}

void Form1Platform::SetText1(const std::string& text) {
    form1_.Text1()->SetText(text);
}

std::string Form1Platform::Text1() {
    return form1_.Text1()->Text();
}
