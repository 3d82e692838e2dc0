// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QPlainTextEdit>

// The message text box: several lines, at most maxLength characters where a line break
// counts as two (it travels as CR LF). What the user types, pastes or drops is cut at the
// limit, and refused whole when it holds a character the message cannot carry (outside
// ISO-8859-1); each refusal says why. A longer text set by the program is cut.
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
    // An edit was refused or cut; reason is short enough for the hint line.
    void refused(const QString& reason);

private:
    void noteEdit(int position, int removed, int added);
    void keepWithinRules();

    int maxLength_;
    QString accepted_;  // the last text within the rules, with '\n' line breaks
    bool restoring_ = false;
    bool settingText_ = false;
    int editPosition_ = 0;
    int editAdded_ = 0;
};
