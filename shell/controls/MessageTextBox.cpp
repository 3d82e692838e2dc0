// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/controls/MessageTextBox.h"

#include <QSignalBlocker>
#include <QTextBlock>

#include "core/LineBreaks.h"

namespace {

// Line breaks as the editor holds them: '\n' alone.
QString Unix(const QString& text) {
    return QString::fromStdString(pelmora::WithLineBreaks(text.toStdString(), "\n"));
}

// The longest beginning of text that fits the limit, cut between characters.
QString Cut(const QString& text, int maxLength) {
    int length = 0;
    qsizetype end = 0;
    while (end < text.size()) {
        const bool pair = text.at(end).isHighSurrogate() && end + 1 < text.size();
        const int cost = text.at(end) == QLatin1Char('\n') ? 2 : 1;
        if (length + cost > maxLength) {
            break;
        }
        length += cost;
        end += pair ? 2 : 1;
    }
    return text.left(end);
}

}  // namespace

MessageTextBox::MessageTextBox(int maxLength, QWidget* parent)
    : QPlainTextEdit(parent), maxLength_(maxLength) {
    setTabChangesFocus(true);
    connect(this, &QPlainTextEdit::textChanged, this, &MessageTextBox::refuseOverflow);
}

int MessageTextBox::Length(const QString& text) {
    int length = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text.at(i).isLowSurrogate() && i > 0 && text.at(i - 1).isHighSurrogate()) {
            continue;
        }
        length += text.at(i) == QLatin1Char('\n') ? 2 : 1;
    }
    return length;
}

QString MessageTextBox::text() const {
    QString plain = toPlainText();
    plain.replace(QLatin1Char('\n'), QLatin1String("\r\n"));
    return plain;
}

void MessageTextBox::setText(const QString& text) {
    setPlainText(Cut(Unix(text), maxLength_));
}

void MessageTextBox::refuseOverflow() {
    if (restoring_) {
        return;
    }
    const QString now = toPlainText();
    if (Length(now) > maxLength_) {
        // Put back the last text within the limit, with the cursor where it was.
        const int position = std::min<int>(textCursor().position(), int(accepted_.size()));
        restoring_ = true;
        {
            const QSignalBlocker blocker(this);
            setPlainText(accepted_);
        }
        restoring_ = false;
        QTextCursor cursor = textCursor();
        cursor.setPosition(std::max(0, position - int(now.size() - accepted_.size())));
        setTextCursor(cursor);
        return;
    }
    if (now != accepted_) {
        accepted_ = now;
        emit changed();
    }
}
