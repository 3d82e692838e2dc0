// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/controls/MessageTextBox.h"

#include <QSignalBlocker>
#include <QTextBlock>

#include "core/LineBreaks.h"

namespace {

// Line breaks as the editor holds them: '\n' alone.
QString Unix(const QString& text) {
    // Cut and Length charge a whole line break to its '\n'. A CR LF left in the text would cost 3,
    // one for the CR and two for the '\n'.
    return QString::fromStdString(pelmora::WithLineBreaks(text.toStdString(), "\n"));
}

// The longest beginning of text that fits the limit, cut between characters.
QString Cut(const QString& text, int maxLength) {
    int length = 0;
    qsizetype end = 0;
    while (end < text.size()) {
        const bool pair = text.at(end).isHighSurrogate() && end + 1 < text.size();
        // A line break costs 2 because text() hands it out as CR LF; a surrogate pair costs 1 but
        // moves end by 2. With a limit of 3, "ab\nc" is cut to "ab": the break would bring the
        // length to 4. A limit of zero or less gives an empty text.
        const int cost = text.at(end) == QLatin1Char('\n') ? 2 : 1;
        if (length + cost > maxLength) {
            break;
        }
        length += cost;
        end += pair ? 2 : 1;
    }
    return text.left(end);
}

// The first character the message's ISO-8859-1 text item cannot carry, or an empty text.
QString FirstOutsideLatin1(const QString& text) {
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text.at(i).unicode() > 0xFF) {
            const bool pair = text.at(i).isHighSurrogate() && i + 1 < text.size();
            return text.mid(i, pair ? 2 : 1);
        }
    }
    return {};
}

}  // namespace

MessageTextBox::MessageTextBox(int maxLength, QWidget* parent)
    : QPlainTextEdit(parent), maxLength_(maxLength) {
    setTabChangesFocus(true);
    // The document reports contentsChange before the editor's textChanged, so noteEdit has stored
    // where the edit fell by the time keepWithinRules needs it.
    connect(document(), &QTextDocument::contentsChange, this, &MessageTextBox::noteEdit);
    connect(this, &QPlainTextEdit::textChanged, this, &MessageTextBox::keepWithinRules);
}

// Must charge as Cut does, since keepWithinRules takes this length from the limit to get the room
// Cut may fill.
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
    // The flag makes keepWithinRules, which runs inside setPlainText, skip the checks meant for
    // user edits; the text is already cut to the limit here.
    settingText_ = true;
    setPlainText(Cut(Unix(text), maxLength_));
    settingText_ = false;
}

void MessageTextBox::noteEdit(int position, int removed, int added) {
    (void)removed;
    editPosition_ = position;
    editAdded_ = added;
}

void MessageTextBox::keepWithinRules() {
    if (restoring_) {
        return;
    }
    const QString now = toPlainText();
    QString kept = now;
    int cursorAt = textCursor().position();
    QString reason;
    if (!settingText_) {
        // The document may count its closing paragraph in an edit: keep to the text.
        const int position = std::clamp(editPosition_, 0, int(now.size()));
        const int added = std::clamp(editAdded_, 0, int(now.size()) - position);
        const QString before = now.left(position);
        const QString inserted = now.mid(position, added);
        const QString after = now.mid(position + added);
        // This check comes before the length check: one bad character refuses the whole insertion,
        // however short. Going back to accepted_ also brings back a selection the insertion had
        // replaced.
        if (const QString outside = FirstOutsideLatin1(inserted); !outside.isEmpty()) {
            kept = accepted_;
            cursorAt = position;
            reason = QStringLiteral("Not Latin-1: ") + outside;
        } else if (Length(now) > maxLength_) {
            // Only the inserted part is shortened; the text around it stays whole. With a limit of
            // 160 and 158 used around the edit, inserting "a\nb" keeps "a", as the break would
            // need 3 of the 2 left.
            const QString fits = Cut(inserted, maxLength_ - Length(before + after));
            kept = before + fits + after;
            cursorAt = int(before.size() + fits.size());
            reason = QStringLiteral("Text is full");
        }
    }
    if (kept != now) {
        // Setting the text changes the document again. The blocker silences this editor's own
        // signals and restoring_ turns away a nested call, but noteEdit still runs, as the
        // document is not blocked; the edit's position was copied to locals before this point.
        restoring_ = true;
        {
            const QSignalBlocker blocker(this);
            setPlainText(kept);
        }
        restoring_ = false;
        // setPlainText puts the cursor at the start, so it is moved back to where the edit ended
        // or was refused.
        QTextCursor cursor = textCursor();
        cursor.setPosition(std::clamp(cursorAt, 0, int(kept.size())));
        setTextCursor(cursor);
    }
    // Compared with the last accepted text, not with what the editor showed: a wholly refused edit
    // emits refused without changed. accepted_ is updated before the signal, so a handler that
    // calls setText meets current state.
    if (kept != accepted_) {
        accepted_ = kept;
        emit changed();
    }
    if (!reason.isEmpty()) {
        emit refused(reason);
    }
}
