// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/qt/MessageTextBoxQt.h"

#include <QSignalBlocker>
#include <QTextBlock>

#include "core/LineBreaks.h"
#include "core/Translate.h"
#include "core/TypedText.h"
#include "shell/controls/MessageTextBox.h"
#include "shell/qt/QtWidget.h"

namespace {

// Line breaks as the editor holds them: '\n' alone.
QString Unix(const QString& text) {
    return QString::fromStdString(pelmora::WithLineBreaks(text.toStdString(), "\n"));
}

std::u16string_view Units(const QString& text) {
    return {reinterpret_cast<const char16_t*>(text.utf16()), std::size_t(text.size())};
}

QString Hint(const std::string& utf8) {
    return QString::fromStdString(utf8);
}

}  // namespace

MessageTextBoxQt::MessageTextBoxQt(QWidget* parent) : QPlainTextEdit(parent) {
    setTabChangesFocus(true);
    connect(document(), &QTextDocument::contentsChange, this, &MessageTextBoxQt::noteEdit);
    connect(this, &QPlainTextEdit::textChanged, this, &MessageTextBoxQt::keepWithinRules);
}

QString MessageTextBoxQt::text() const {
    QString plain = toPlainText();
    plain.replace(QLatin1Char('\n'), QLatin1String("\r\n"));
    return plain;
}

void MessageTextBoxQt::setText(const QString& text) {
    // What no item carries is left out, and the rest cut at the limit of the item it needs.
    QString kept;
    setReason_.clear();
    const QString unix = Unix(text);
    for (qsizetype i = 0; i < unix.size(); ++i) {
        const bool pair = unix.at(i).isHighSurrogate() && i + 1 < unix.size();
        if (unix.at(i).isSurrogate()) {
            if (setReason_.isEmpty()) {
                const auto c = pelmora::FirstOutsidePlane(Units(unix.mid(i, pair ? 2 : 1)));
                setReason_ = Hint(pelmora::OutsidePlaneHint(c.value_or(U'\uFFFD')));
            }
            i += pair ? 1 : 0;
            continue;
        }
        kept += unix.at(i);
    }
    kept.truncate(qsizetype(pelmora::FittingUnits({}, Units(kept), {})));
    settingText_ = true;
    setPlainText(kept);
    settingText_ = false;
}

void MessageTextBoxQt::noteEdit(int position, int removed, int added) {
    (void)removed;
    editPosition_ = position;
    editAdded_ = added;
}

void MessageTextBoxQt::keepWithinRules() {
    if (restoring_) {
        return;
    }
    const QString now = toPlainText();
    QString kept = now;
    int cursorAt = textCursor().position();
    QString reason = settingText_ ? setReason_ : QString();
    if (!settingText_) {
        // The document may count its closing paragraph in an edit: keep to the text.
        const int position = std::clamp(editPosition_, 0, int(now.size()));
        const int added = std::clamp(editAdded_, 0, int(now.size()) - position);
        const QString before = now.left(position);
        const QString inserted = now.mid(position, added);
        const QString after = now.mid(position + added);
        if (const auto outside = pelmora::FirstOutsidePlane(Units(inserted))) {
            kept = accepted_;
            cursorAt = position;
            reason = Hint(pelmora::OutsidePlaneHint(*outside));
        } else if (const std::size_t fits =
                       pelmora::FittingUnits(Units(before), Units(inserted), Units(after));
                   fits < std::size_t(inserted.size())) {
            kept = before + inserted.left(qsizetype(fits)) + after;
            cursorAt = int(before.size() + qsizetype(fits));
            reason = QString::fromStdString(pelmora::Tr("Text is full"));
        }
    }
    if (kept != now) {
        restoring_ = true;
        {
            const QSignalBlocker blocker(this);
            setPlainText(kept);
        }
        restoring_ = false;
        QTextCursor cursor = textCursor();
        cursor.setPosition(std::clamp(cursorAt, 0, int(kept.size())));
        setTextCursor(cursor);
    }
    // The switch between the items is said once, with what the text now holds.
    if (const pelmora::TextEncoding needed = pelmora::EncodingOf(Units(kept));
        needed != encoding_) {
        encoding_ = needed;
        reason = Hint(pelmora::EncodingHint(needed, pelmora::TypedLength(Units(kept))));
    }
    if (kept != accepted_) {
        accepted_ = kept;
        emit changed();
    }
    if (!reason.isEmpty()) {
        emit refused(reason);
    }
}

MessageTextBox::MessageTextBox(Control& parent)
    : Control(qtwidget::Handle(new MessageTextBoxQt(qtwidget::Of(parent)))) {
    MessageTextBoxQt* box = qtwidget::Of(*this);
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
