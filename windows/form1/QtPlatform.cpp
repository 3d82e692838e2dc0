// SPDX-License-Identifier: GPL-3.0-or-later
#include "windows/form1/QtPlatform.h"

#include <ctime>

#include "core/ClockText.h"
#include "shell/controls/Dialogs.h"
#include "windows/form1/form1.h"

// Keeps only a reference, so the form must outlive this object.
QtPlatform::QtPlatform(Form1& form1) : form1_(form1) {}

// The prompt must be UTF-8, which is how fromStdString reads it.
void QtPlatform::MsgBox(const std::string& prompt) {
    form1_.dialogs().MsgBox(&form1_, QString::fromStdString(prompt));
}

// A null QString also turns into an empty string, which SendThroughPhone takes as Cancel.
std::string QtPlatform::InputBox(const std::string& prompt) {
    return form1_.dialogs().InputBox(&form1_, QString::fromStdString(prompt)).toStdString();
}

std::string QtPlatform::Date() {
    return pelmora::DateText(std::time(nullptr));
}

std::string QtPlatform::Time() {
    return pelmora::TimeText(std::time(nullptr));
}

void QtPlatform::PSet(Module1::PictureBox box, int x, int y, std::uint32_t color) {
    (box == Module1::PictureBox::Pic1 ? form1_.Pic1 : form1_.Pic2)->PSet(x, y, color);
}

// Goes through the form's accessor, so the first call makes the text box if nothing has yet.
void QtPlatform::SetText1(const std::string& text) {
    form1_.Text1()->setText(QString::fromStdString(text));
}

std::string QtPlatform::Text1() {
    return form1_.Text1()->text().toStdString();
}
