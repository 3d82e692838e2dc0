// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// For a text box whose system tells only that its text changed: the edit told from the text
// before and after, and the undo history of the box's own typing, in the steps an editor
// keeps: a run of typing, of Backspace or of Delete is one step, a line break one of its own.
// On UTF-16 with '\n' line breaks.
class TypingHistory {
public:
    struct Edit {
        std::size_t position = 0;
        std::size_t removed = 0;  // code units of the text before
        std::size_t added = 0;    // code units of the text after
    };
    // The edit that made `after` of `before`, its cursor at `cursor` in `after`: where the
    // texts alone leave the place open (a letter typed beside the same one), the edit ends
    // at the cursor. A surrogate pair is never split.
    [[nodiscard]] static Edit Between(std::u16string_view before, std::u16string_view after,
                                      std::size_t cursor);

    struct State {
        std::u16string text;
        std::size_t cursor = 0;
    };

    // A new start at `text`, with nothing to undo or redo.
    void Reset(std::u16string_view text);
    // The user's edit took the text held to `text`; what could be redone is gone.
    void Record(std::u16string_view text, const Edit& edit);

    [[nodiscard]] bool CanUndo() const { return done_ > 0; }
    [[nodiscard]] bool CanRedo() const { return done_ < steps_.size(); }
    // The text before the last step and the cursor at its end, as the step took it back.
    std::optional<State> Undo();
    std::optional<State> Redo();

private:
    struct Step {
        Edit edit;
        std::u16string before;
        std::u16string after;
    };
    [[nodiscard]] bool Continues(const Step& last, const Edit& edit,
                                 std::u16string_view text) const;

    std::vector<Step> steps_;
    std::size_t done_ = 0;   // the steps before this are done, the rest undone
    bool joinable_ = false;  // the next edit may join the last step: no undo or reset since
    std::u16string text_;
};
