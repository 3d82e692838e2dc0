// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/controls/Dialogs.h"

#include <QFileDialog>
#include <QInputDialog>
#include <QMessageBox>

#include "core/LineBreaks.h"

namespace {

// Runs Qt's modal boxes and hands back what the user entered or chose. The message and input boxes
// are built first, then placed by CentreOnParent, then run; a hidden parent is replaced by null,
// which leaves the placing to Qt.
QString DisplayLines(const QString& text) {
    return QString::fromStdString(pelmora::WithLineBreaks(text.toStdString(), "\n"));
}

// A box with no visible parent window centres on the screen instead of on a hidden one.
QWidget* VisibleParent(QWidget* parent) {
    return parent != nullptr && parent->isVisible() ? parent : nullptr;
}

}  // namespace

void CentreOnParent(QWidget& box) {
    const QWidget* parent = box.parentWidget();
    if (parent == nullptr) {
        return;
    }
    const QWidget* window = parent->window();
    // A masked window shows just part of its rectangle, so the centre comes from the mask's
    // bounds; an empty mask means none is set.
    const QRect shown = window->mask().isEmpty() ? window->rect() : window->mask().boundingRect();
    // The box takes its final size before the move, since centring subtracts half of it.
    box.adjustSize();
    box.move(window->mapToGlobal(shown.center()) - box.rect().center());
}

void QtDialogs::MsgBox(QWidget* parent, const QString& prompt) {
    QMessageBox box(QMessageBox::NoIcon, QString::fromUtf8(kAppTitle), DisplayLines(prompt),
                    QMessageBox::Ok, VisibleParent(parent));
    // Otherwise Qt could take a prompt with tags in it for rich text.
    box.setTextFormat(Qt::PlainText);
    CentreOnParent(box);
    box.exec();
}

QString QtDialogs::InputBox(QWidget* parent, const QString& prompt) {
    QInputDialog box(VisibleParent(parent));
    box.setWindowTitle(QString::fromUtf8(kAppTitle));
    box.setLabelText(prompt);
    box.setInputMode(QInputDialog::TextInput);
    box.setOkButtonText(QObject::tr("OK"));
    box.setCancelButtonText(QObject::tr("Cancel"));
    CentreOnParent(box);
    // An accepted but empty entry gives the same result as Cancel.
    if (box.exec() != QDialog::Accepted) {
        return {};
    }
    return box.textValue();
}

QString QtDialogs::OpenFileName(QWidget* parent, const QString& title, const QString& filter) {
    return QFileDialog::getOpenFileName(VisibleParent(parent), title, QString(), filter);
}
