// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/qt/DialogsQt.h"

#include <QFileDialog>
#include <QInputDialog>
#include <QMessageBox>

#include "core/LineBreaks.h"
#include "shell/qt/QtWidget.h"

namespace {

// Shows modal boxes through Qt, converting between std::string and QString on the way in and out.
// A message or input box is built, centred on the visible part of its parent window and then run;
// the call returns once the user has closed it.
QString DisplayLines(const std::string& text) {
    return QString::fromStdString(pelmora::WithLineBreaks(text, "\n"));
}

// A box with no visible parent window centres on the screen instead of on a hidden one.
QWidget* VisibleParent(const Form* parent) {
    QWidget* window = parent != nullptr ? qtwidget::Of(*parent) : nullptr;
    return window != nullptr && window->isVisible() ? window : nullptr;
}

}  // namespace

void CentreOnParent(QWidget& box) {
    const QWidget* parent = box.parentWidget();
    if (parent == nullptr) {
        return;
    }
    const QWidget* window = parent->window();
    // An empty mask means the window has no shape set, so its whole rectangle counts.
    const QRect shown = window->mask().isEmpty() ? window->rect() : window->mask().boundingRect();
    // Sized before the move, which subtracts half the box: for a visible centre at (500, 400), a
    // box of 200 by 100 goes to (401, 351).
    box.adjustSize();
    box.move(window->mapToGlobal(shown.center()) - box.rect().center());
}

void QtDialogs::MsgBox(const Form* parent, const std::string& prompt) {
    QMessageBox box(QMessageBox::NoIcon, QString::fromUtf8(kAppTitle), DisplayLines(prompt),
                    QMessageBox::Ok, VisibleParent(parent));
    // Otherwise Qt guesses the format, and a prompt that looks like HTML would be rendered as
    // such.
    box.setTextFormat(Qt::PlainText);
    CentreOnParent(box);
    box.exec();
}

std::string QtDialogs::InputBox(const Form* parent, const std::string& prompt) {
    QInputDialog box(VisibleParent(parent));
    box.setWindowTitle(QString::fromUtf8(kAppTitle));
    box.setLabelText(QString::fromStdString(prompt));
    box.setInputMode(QInputDialog::TextInput);
    box.setOkButtonText(QObject::tr("OK"));
    box.setCancelButtonText(QObject::tr("Cancel"));
    CentreOnParent(box);
    if (box.exec() != QDialog::Accepted) {
        // Cancel and an accepted empty line look the same to the caller.
        return {};
    }
    return box.textValue().toStdString();
}

std::string QtDialogs::OpenFileName(const Form* parent, const std::string& title,
                                    const std::string& filter) {
    return QFileDialog::getOpenFileName(VisibleParent(parent), QString::fromStdString(title),
                                        QString(), QString::fromStdString(filter))
        .toStdString();
}
