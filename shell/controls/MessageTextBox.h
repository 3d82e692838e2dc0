// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QPlainTextEdit>

// The message text box: several lines, at most maxLength characters where a line break
// counts as two (it travels as CR LF). Typing beyond the limit is refused; a longer text
// set by the program is cut.
class MessageTextBox : public QPlainTextEdit {
    Q_OBJECT

public:
    explicit MessageTextBox(int maxLength, QWidget* parent = nullptr);

    // The text with CR LF line breaks.
    [[nodiscard]] QString text() const;
    void setText(const QString& text);

    // The length the limit counts: characters, and two for each line break.
    [[nodiscard]] static int Length(const QString& text);

signals:
    // Every change of the text, by the user or the program (the Change event).
    void changed();

private:
    void refuseOverflow();

    int maxLength_;
    QString accepted_;  // the last text within the limit, with '\n' line breaks
    bool restoring_ = false;
};
