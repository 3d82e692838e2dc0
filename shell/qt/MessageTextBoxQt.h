// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QPlainTextEdit>

#include <string>

#include "core/StoredMessage.h"
#include "shell/controls/MessageTextRules.h"

// The message text box's widget: several lines, within the limit of the text item the text needs
// (ISO-8859-1 while it fits, else Unicode), where a line break counts as two (it travels as
// CR LF). What the user types, pastes or drops is cut at the limit, and refused whole when it
// holds a character no item carries (beyond the Basic Multilingual Plane); each refusal says
// why. A longer text set by the program is cut.
class MessageTextBoxQt : public QPlainTextEdit {
    Q_OBJECT

public:
    explicit MessageTextBoxQt(QWidget* parent = nullptr);

    // The text with CR LF line breaks.
    [[nodiscard]] QString text() const;
    void setText(const QString& text);

    // The item the text needs now.
    [[nodiscard]] pelmora::TextEncoding encoding() const { return rules_.encoding(); }

signals:
    // Every change of the text, by the user or the program (the Change event).
    void changed();
    // An edit was refused or cut, or moved the text into the other item; short enough for
    // the hint line.
    void refused(const QString& reason);

private:
    void noteEdit(int position, int removed, int added);
    void keepWithinRules();

    MessageTextRules rules_;
    std::string setReason_;  // why a text set by the program lost characters
    bool restoring_ = false;
    bool settingText_ = false;
    int editPosition_ = 0;
    int editAdded_ = 0;
};
