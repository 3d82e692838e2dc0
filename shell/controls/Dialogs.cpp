// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/controls/Dialogs.h"

#include <QInputDialog>
#include <QMessageBox>

namespace {

QString DisplayLines(QString text) {
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return text;
}

// A box with no visible parent window centres on the screen instead of on a hidden one.
QWidget* VisibleParent(QWidget* parent) {
    return parent != nullptr && parent->isVisible() ? parent : nullptr;
}

}  // namespace

void QtDialogs::MsgBox(QWidget* parent, const QString& prompt) {
    QMessageBox box(QMessageBox::NoIcon, QString::fromUtf8(kAppTitle), DisplayLines(prompt),
                    QMessageBox::Ok, VisibleParent(parent));
    box.setTextFormat(Qt::PlainText);
    box.exec();
}

QString QtDialogs::InputBox(QWidget* parent, const QString& prompt) {
    QInputDialog box(VisibleParent(parent));
    box.setWindowTitle(QString::fromUtf8(kAppTitle));
    box.setLabelText(prompt);
    box.setInputMode(QInputDialog::TextInput);
    box.setOkButtonText(QObject::tr("OK"));
    box.setCancelButtonText(QObject::tr("Cancel"));
    if (box.exec() != QDialog::Accepted) {
        return {};
    }
    return box.textValue();
}
