// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/controls/MessageTextRules.h"

#include <algorithm>

#include "core/Translate.h"
#include "core/TypedText.h"

namespace {

bool IsSurrogate(char16_t unit) {
    return unit >= 0xD800 && unit <= 0xDFFF;
}
bool IsHighSurrogate(char16_t unit) {
    return unit >= 0xD800 && unit <= 0xDBFF;
}

}  // namespace

// Surrogates are dropped, the rest is kept in order, and the cut to the limit comes last, so
// dropped characters use up no room.
MessageTextRules::Prepared MessageTextRules::ForSetting(std::u16string_view text) {
    Prepared prepared;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const bool pair = IsHighSurrogate(text[i]) && i + 1 < text.size();
        if (IsSurrogate(text[i])) {
            // Only the first character left out is named in the hint; U+FFFD takes its place when
            // the lookup finds none.
            if (prepared.hint.empty()) {
                const auto c = pelmora::FirstOutsidePlane(text.substr(i, pair ? 2 : 1));
                prepared.hint = pelmora::OutsidePlaneHint(c.value_or(U'\uFFFD'));
            }
            i += pair ? 1 : 0;
            continue;
        }
        prepared.text += text[i];
    }
    // With nothing before or after it, the whole text counts as the insertion to be fitted.
    prepared.text.resize(pelmora::FittingUnits({}, prepared.text, {}));
    return prepared;
}

// Works against two remembered values, accepted_ and encoding_, and brings both up to date before
// returning. The caller must therefore pass each change once and in order, and set the box to the
// outcome's text when restore is true.
MessageTextRules::Outcome MessageTextRules::Check(std::u16string_view now, std::size_t cursor,
                                                  const std::optional<Edit>& edit,
                                                  std::string hint) {
    Outcome outcome;
    outcome.text = std::u16string(now);
    outcome.cursor = cursor;
    // Without an edit the text is taken as it stands, so a program's text must have been through
    // ForSetting.
    if (edit) {
        // The editor may count its closing paragraph in an edit: keep to the text.
        const int size = static_cast<int>(now.size());
        const auto position = static_cast<std::size_t>(std::clamp(edit->position, 0, size));
        // For a text of 5 units, an edit at 4 that claims 3 added units is held to 1.
        const auto added =
            static_cast<std::size_t>(std::clamp(edit->added, 0, size - static_cast<int>(position)));
        const std::u16string_view before = now.substr(0, position);
        const std::u16string_view inserted = now.substr(position, added);
        const std::u16string_view after = now.substr(position + added);
        if (const auto outside = pelmora::FirstOutsidePlane(inserted)) {
            outcome.text = accepted_;
            outcome.cursor = position;
            hint = pelmora::OutsidePlaneHint(*outside);
        } else if (const std::size_t fits = pelmora::FittingUnits(before, inserted, after);
                   fits < inserted.size()) {
            // The cut falls inside the insertion, so text after it survives: "ab" + "xyz" + "c"
            // with room for 2 becomes "abxyc", cursor at 4.
            outcome.text = std::u16string(before) + std::u16string(inserted.substr(0, fits)) +
                           std::u16string(after);
            outcome.cursor = before.size() + fits;
            hint = pelmora::Tr("Text is full");
        }
    }
    outcome.restore = outcome.text != now;
    // After a refusal the text is the earlier one, which may be shorter than the position the
    // cursor was given.
    outcome.cursor = std::min(outcome.cursor, outcome.text.size());
    // The switch between the items is said once, with what the text now holds.
    if (const pelmora::TextEncoding needed = pelmora::EncodingOf(outcome.text);
        needed != encoding_) {
        // This hint replaces an earlier one, even "Text is full". After a call encoding_ belongs
        // to accepted_, so a refused edit, which returns to accepted_, keeps its own hint.
        encoding_ = needed;
        hint = pelmora::EncodingHint(needed, pelmora::TypedLength(outcome.text));
    }
    // A refused edit ends with accepted_ itself, so changed stays false although restore is true.
    if (outcome.text != accepted_) {
        accepted_ = outcome.text;
        outcome.changed = true;
    }
    outcome.hint = std::move(hint);
    return outcome;
}
