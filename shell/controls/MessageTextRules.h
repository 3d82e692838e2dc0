// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "core/StoredMessage.h"

// What the message text box keeps, whatever toolkit draws it: the rules of core/TypedText
// applied to each edit as the box sees it, on UTF-16 with '\n' line breaks, and the hint each
// one earns. A box's system implementation hands it every change and shows what it answers.
class MessageTextRules {
public:
    // The user's edit: `added` code units put in at `position` of the text now held.
    struct Edit {
        int position = 0;
        int added = 0;
    };
    struct Outcome {
        std::u16string text;     // what the box holds from now on
        bool restore = false;    // the box must be set to text: the edit was refused or cut
        std::size_t cursor = 0;  // where the cursor then goes
        bool changed = false;    // the text within the rules changed: the Change event
        std::string hint;        // for the hint line; empty for none
    };

    // A text the program sets: what no item carries is left out (hint says what went), the
    // rest cut at the limit of the item it needs. The box is set to it and then Checked.
    struct Prepared {
        std::u16string text;
        std::string hint;
    };
    [[nodiscard]] static Prepared ForSetting(std::u16string_view text);

    // The box now holds `now` with its cursor at `cursor`: after the user's edit, or after the
    // program set a Prepared text (no edit, its hint given).
    [[nodiscard]] Outcome Check(std::u16string_view now, std::size_t cursor,
                                const std::optional<Edit>& edit, std::string hint);

    // The item the text needs now.
    [[nodiscard]] pelmora::TextEncoding encoding() const { return encoding_; }

private:
    std::u16string accepted_;  // the last text within the rules
    pelmora::TextEncoding encoding_ = pelmora::TextEncoding::kLatin1;
};
