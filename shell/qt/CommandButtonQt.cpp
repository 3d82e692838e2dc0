// SPDX-License-Identifier: GPL-3.0-or-later
// CommandButton on Qt: a QPushButton.
#include <QPushButton>

#include "shell/controls/CommandButton.h"
#include "shell/qt/QtWidget.h"

// Creates the push button and forwards its clicked signal to Click. Click is looked up at each
// press, so a handler may be set or replaced after construction, and a press without one does
// nothing.
CommandButton::CommandButton(Control& parent, const std::string& caption)
    : Control(qtwidget::Handle(
          new QPushButton(QString::fromStdString(caption), qtwidget::Of(parent)))) {
    QPushButton* button = qtwidget::Of(*this);
    button->setAutoDefault(false);  // Enter presses no button
    button->setDefault(false);
    QObject::connect(button, &QPushButton::clicked, qtwidget::Receiver(*this), [this] {
        if (Click) {
            Click();
        }
    });
}

// Empty once Qt has destroyed the button.
std::string CommandButton::Caption() const {
    const QPushButton* button = qtwidget::Of(*this);
    return button != nullptr ? button->text().toStdString() : std::string();
}
