// SPDX-License-Identifier: GPL-3.0-or-later
// TextBox on Qt: a QLineEdit.
#include <QLineEdit>

#include "shell/controls/TextBox.h"
#include "shell/qt/QtWidget.h"

TextBox::TextBox(Control& parent)
    : Control(qtwidget::Handle(new QLineEdit(qtwidget::Of(parent)))) {}

void TextBox::SetText(const std::string& text) {
    if (QLineEdit* box = qtwidget::Of(*this)) {
        box->setText(QString::fromStdString(text));
    }
}

std::string TextBox::Text() const {
    const QLineEdit* box = qtwidget::Of(*this);
    return box != nullptr ? box->text().toStdString() : std::string();
}
