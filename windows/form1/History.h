// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <deque>
#include <optional>
#include <utility>

// Undo and redo over whole states: each step keeps the state from before it, and at most
// `limit` steps are kept (the oldest goes first).
template <class State>
class History {
public:
    explicit History(std::size_t limit) : limit_(limit) {}

    // A change was made from `before`; what could be redone is gone.
    void Record(State before) {
        undo_.push_back(std::move(before));
        if (undo_.size() > limit_) {
            undo_.pop_front();
        }
        redo_.clear();
    }

    // The state to go back to, keeping `current` for redo; nothing when no step is kept.
    [[nodiscard]] std::optional<State> Undo(State current) {
        return Step(undo_, redo_, std::move(current));
    }
    [[nodiscard]] std::optional<State> Redo(State current) {
        return Step(redo_, undo_, std::move(current));
    }

    // The state the next undo or redo brings back, or null; it stays kept.
    [[nodiscard]] const State* nextUndo() const { return undo_.empty() ? nullptr : &undo_.back(); }
    [[nodiscard]] const State* nextRedo() const { return redo_.empty() ? nullptr : &redo_.back(); }

    [[nodiscard]] std::size_t undoSteps() const { return undo_.size(); }
    [[nodiscard]] std::size_t redoSteps() const { return redo_.size(); }

private:
    std::optional<State> Step(std::deque<State>& from, std::deque<State>& to, State current) {
        if (from.empty()) {
            return std::nullopt;
        }
        State back = std::move(from.back());
        from.pop_back();
        to.push_back(std::move(current));
        return back;
    }

    std::size_t limit_;
    std::deque<State> undo_;
    std::deque<State> redo_;
};
