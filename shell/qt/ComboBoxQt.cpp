// SPDX-License-Identifier: GPL-3.0-or-later
// ComboBox on Qt: an editable QComboBox that inserts nothing typed.
#include <QComboBox>

#include "shell/controls/ComboBox.h"
#include "shell/qt/QtWidget.h"

// Wraps the Qt box in the control's calls and passes the user's choices to Click. Qt's activated
// signal comes from the user's choice, not from SetListIndex, so code can select an entry without
// running Click. After Qt has destroyed the box, the setters do nothing and the getters give 0, -1
// or an empty string.
ComboBox::ComboBox(Control& parent)
    : Control(qtwidget::Handle(new QComboBox(qtwidget::Of(parent)))) {
    QComboBox* box = qtwidget::Of(*this);
    box->setEditable(true);
    box->setInsertPolicy(QComboBox::NoInsert);
    QObject::connect(box, &QComboBox::activated, qtwidget::Receiver(*this), [this](int index) {
        if (Click) {
            Click(index);
        }
    });
}

void ComboBox::AddItem(const std::string& item) {
    if (QComboBox* box = qtwidget::Of(*this)) {
        box->addItem(QString::fromStdString(item));
    }
}

int ComboBox::ListCount() const {
    const QComboBox* box = qtwidget::Of(*this);
    return box != nullptr ? box->count() : 0;
}

// Typing need not move the index, so it can name an entry whose text differs from Text().
int ComboBox::ListIndex() const {
    const QComboBox* box = qtwidget::Of(*this);
    return box != nullptr ? box->currentIndex() : -1;
}

// An index of -1 selects nothing and empties the edit field.
void ComboBox::SetListIndex(int index) {
    if (QComboBox* box = qtwidget::Of(*this)) {
        box->setCurrentIndex(index);
    }
}

void ComboBox::SetText(const std::string& text) {
    if (QComboBox* box = qtwidget::Of(*this)) {
        box->setEditText(QString::fromStdString(text));
    }
}

std::string ComboBox::Text() const {
    const QComboBox* box = qtwidget::Of(*this);
    return box != nullptr ? box->currentText().toStdString() : std::string();
}
