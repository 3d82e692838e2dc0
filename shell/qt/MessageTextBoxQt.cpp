// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/qt/MessageTextBoxQt.h"

#include <QSignalBlocker>
#include <QTextBlock>

#include "core/LineBreaks.h"
#include "shell/controls/MessageTextBox.h"
#include "shell/qt/QtWidget.h"

namespace {

// Line breaks as the editor holds them: '\n' alone.
QString Unix(const QString& text) {
    return QString::fromStdString(pelmora::WithLineBreaks(text.toStdString(), "\n"));
}

// A view, not a copy: it is valid only while text lives unchanged.
std::u16string_view Units(const QString& text) {
    return {reinterpret_cast<const char16_t*>(text.utf16()), std::size_t(text.size())};
}

}  // namespace

// The document reports contentsChange before the editor emits textChanged, so noteEdit has stored
// the edit's place by the time keepWithinRules needs it. Tab moves the focus instead of entering a
// tab.
MessageTextBoxQt::MessageTextBoxQt(QWidget* parent) : QPlainTextEdit(parent) {
    setTabChangesFocus(true);
    connect(document(), &QTextDocument::contentsChange, this, &MessageTextBoxQt::noteEdit);
    connect(this, &QPlainTextEdit::textChanged, this, &MessageTextBoxQt::keepWithinRules);
}

// The editor holds '\n' alone; callers get "\r\n", so "a\nb" comes back as four characters.
QString MessageTextBoxQt::text() const {
    QString plain = toPlainText();
    plain.replace(QLatin1Char('\n'), QLatin1String("\r\n"));
    return plain;
}

// setPlainText emits textChanged before it returns, so keepWithinRules runs inside that call. The
// reason and the flag must therefore be in place first, and the flag is dropped right after so
// that later typing counts as an edit.
void MessageTextBoxQt::setText(const QString& text) {
    MessageTextRules::Prepared prepared = MessageTextRules::ForSetting(Units(Unix(text)));
    setReason_ = std::move(prepared.hint);
    settingText_ = true;
    setPlainText(QString::fromStdU16String(prepared.text));
    settingText_ = false;
}

void MessageTextBoxQt::noteEdit(int position, int removed, int added) {
    (void)removed;
    editPosition_ = position;
    editAdded_ = added;
}

// Checks the text after each change and puts back what rules_ decides. A user's edit is passed
// with its position and length; a text set by the program is passed without an edit but with the
// reason from its preparation.
void MessageTextBoxQt::keepWithinRules() {
    if (restoring_) {
        return;
    }
    const QString now = toPlainText();
    std::optional<MessageTextRules::Edit> edit;
    if (!settingText_) {
        edit = MessageTextRules::Edit{editPosition_, editAdded_};
    }
    const MessageTextRules::Outcome outcome =
        rules_.Check(Units(now), std::size_t(textCursor().position()), edit,
                     settingText_ ? setReason_ : std::string());
    if (outcome.restore) {
        restoring_ = true;
        {
            // Keeps the replacement from being announced as another textChanged.
            const QSignalBlocker blocker(this);
            // Replacing the whole text also resets the undo history.
            setPlainText(QString::fromStdU16String(outcome.text));
        }
        restoring_ = false;
        // setPlainText leaves the cursor at the start, so it is moved to the place the rules
        // chose.
        QTextCursor cursor = textCursor();
        cursor.setPosition(int(outcome.cursor));
        setTextCursor(cursor);
    }
    // Signalled only after text and cursor are settled, so a handler that reads the box sees the
    // final state. A change and a refusal can both follow from one edit.
    if (outcome.changed) {
        emit changed();
    }
    if (!outcome.hint.empty()) {
        emit refused(QString::fromStdString(outcome.hint));
    }
}

MessageTextBox::MessageTextBox(Control& parent)
    : Control(qtwidget::Handle(new MessageTextBoxQt(qtwidget::Of(parent)))) {
    MessageTextBoxQt* box = qtwidget::Of(*this);
    // Change follows the rules' verdict rather than Qt's textChanged, and an unset callback is
    // skipped.
    QObject::connect(box, &MessageTextBoxQt::changed, qtwidget::Receiver(*this), [this] {
        if (Change) {
            Change();
        }
    });
    QObject::connect(box, &MessageTextBoxQt::refused, qtwidget::Receiver(*this),
                     [this](const QString& reason) {
                         if (Refused) {
                             Refused(reason.toStdString());
                         }
                     });
}

std::string MessageTextBox::Text() const {
    const MessageTextBoxQt* box = qtwidget::Of(*this);
    return box != nullptr ? box->text().toStdString() : std::string();
}

// The text passes through the same rules as typing, so what Text() returns may differ from what
// was set.
void MessageTextBox::SetText(const std::string& text) {
    if (MessageTextBoxQt* box = qtwidget::Of(*this)) {
        box->setText(QString::fromStdString(text));
    }
}

bool MessageTextBox::CanUndo() const {
    const MessageTextBoxQt* box = qtwidget::Of(*this);
    return box != nullptr && box->document()->isUndoAvailable();
}

bool MessageTextBox::CanRedo() const {
    const MessageTextBoxQt* box = qtwidget::Of(*this);
    return box != nullptr && box->document()->isRedoAvailable();
}

// Edits a copy of the current palette, so the other colours, such as the one from SetForeColor,
// are kept.
void MessageTextBox::SetBackColor(std::uint32_t color) {
    if (MessageTextBoxQt* box = qtwidget::Of(*this)) {
        QPalette palette = box->palette();
        palette.setColor(QPalette::Base, qtwidget::FromColorRef(color));
        box->setPalette(palette);
    }
}

void MessageTextBox::SetForeColor(std::uint32_t color) {
    if (MessageTextBoxQt* box = qtwidget::Of(*this)) {
        QPalette palette = box->palette();
        palette.setColor(QPalette::Text, qtwidget::FromColorRef(color));
        box->setPalette(palette);
    }
}
