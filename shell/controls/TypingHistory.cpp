// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/controls/TypingHistory.h"

#include <algorithm>

namespace {

constexpr std::size_t kMostSteps = 1000;  // past this the oldest step goes

bool IsHighSurrogate(char16_t unit) {
    return unit >= 0xD800 && unit <= 0xDBFF;
}
bool IsLowSurrogate(char16_t unit) {
    return unit >= 0xDC00 && unit <= 0xDFFF;
}

bool HasLineBreak(std::u16string_view text) {
    return text.find(u'\n') != std::u16string_view::npos;
}

}  // namespace

// Finds the edit by comparing the two texts from both ends; what differs between is the edit.
// Repeated letters make the place ambiguous, and the cursor settles it: "aa" to "aaa" with the
// cursor at 3 gives an insertion at 2, where an unlimited common end would put it at 0.
TypingHistory::Edit TypingHistory::Between(std::u16string_view before, std::u16string_view after,
                                           std::size_t cursor) {
    const std::size_t shorter = std::min(before.size(), after.size());
    // The common end first, no further back than the cursor, so the edit ends there.
    const std::size_t endLimit = std::min(shorter, after.size() - std::min(cursor, after.size()));
    std::size_t end = 0;
    while (end < endLimit && before[before.size() - 1 - end] == after[after.size() - 1 - end]) {
        ++end;
    }
    if (end > 0 && IsLowSurrogate(after[after.size() - end])) {
        --end;  // the pair's second half is the same, its first is not
    }
    std::size_t start = 0;
    // Stopping at shorter - end keeps the common start and end from overlapping, so the
    // subtractions below cannot wrap around.
    while (start < shorter - end && before[start] == after[start]) {
        ++start;
    }
    if (start > 0 && IsHighSurrogate(after[start - 1])) {
        --start;  // the pair's first half is the same, its second is not
    }
    // Position, removed, added: "abc" to "abXc" with the cursor at 3 gives 2, 0, 1.
    return Edit{start, before.size() - start - end, after.size() - start - end};
}

// The text given becomes the base of the next step, and there is nothing to undo or redo.
void TypingHistory::Reset(std::u16string_view text) {
    steps_.clear();
    done_ = 0;
    joinable_ = false;
    text_ = std::u16string(text);
}

// Expects text_ to be still the text before this edit, since the removed characters are read from
// it; Record updates text_ only afterwards. A line break on either side ends the run, so lines are
// undone separately.
bool TypingHistory::Continues(const Step& last, const Edit& edit, std::u16string_view text) const {
    const Edit& was = last.edit;
    const std::u16string_view lastAdded =
        std::u16string_view(last.after).substr(was.position, was.added);
    const std::u16string_view lastRemoved =
        std::u16string_view(last.before).substr(was.position, was.removed);
    if (edit.removed == 0 && edit.added > 0) {  // typing on where the last step's typing ended
        return was.added > 0 && edit.position == was.position + was.added &&
               !HasLineBreak(lastAdded) && !HasLineBreak(text.substr(edit.position, edit.added));
    }
    if (edit.added == 0 && edit.removed > 0 && was.added == 0 && !HasLineBreak(lastRemoved) &&
        !HasLineBreak(std::u16string_view(text_).substr(edit.position, edit.removed))) {
        // After a removal at 5, Backspace removes one unit at 4 and 4 + 1 meets the old position;
        // Delete removes at 5 again.
        const bool backspace = edit.position + edit.removed == was.position;
        const bool forward = edit.position == was.position;
        return backspace || forward;
    }
    return false;
}

void TypingHistory::Record(std::u16string_view text, const Edit& edit) {
    // Steps from done_ on were undone; a new edit drops them, as they no longer follow from the
    // text.
    steps_.resize(done_);
    if (joinable_ && !steps_.empty() && Continues(steps_.back(), edit, text)) {
        // Joining leaves last.before alone, so one Undo takes back the whole run. Two Backspaces
        // at 5 and then 4 become one removal of 2 at 4.
        Step& last = steps_.back();
        if (edit.added > 0) {
            last.edit.added += edit.added;
        } else {
            last.edit.position = std::min(last.edit.position, edit.position);
            last.edit.removed += edit.removed;
        }
        last.after = std::u16string(text);
    } else {
        // text_ still holds the text before the edit here, which makes it the step's before.
        steps_.push_back(Step{edit, text_, std::u16string(text)});
        if (steps_.size() > kMostSteps) {
            steps_.erase(steps_.begin());
        }
    }
    // Set from the size after the trimming, since erasing the oldest step shifts the others down.
    done_ = steps_.size();
    joinable_ = true;
    text_ = std::u16string(text);
}

std::optional<TypingHistory::State> TypingHistory::Undo() {
    if (!CanUndo()) {
        return std::nullopt;
    }
    // done_ counts the steps in effect, so the last one is at done_ - 1. It stays in steps_ for
    // Redo.
    const Step& step = steps_[--done_];
    // Typing after an undo starts a step of its own, even where it would continue the previous
    // one.
    joinable_ = false;
    text_ = step.before;
    // The cursor goes to the end of what came back: 3 units restored at 2 put it at 5.
    return State{step.before, step.edit.position + step.edit.removed};
}

std::optional<TypingHistory::State> TypingHistory::Redo() {
    if (!CanRedo()) {
        return std::nullopt;
    }
    // The first undone step sits at done_ itself; the cursor then goes after the text it added.
    const Step& step = steps_[done_++];
    joinable_ = false;
    text_ = step.after;
    return State{step.after, step.edit.position + step.edit.added};
}
