// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <string>

#include "shell/controls/TypingHistory.h"

namespace {

using Edit = TypingHistory::Edit;

struct BetweenCase {
    const char* name;
    std::u16string before, after;
    std::size_t cursor;
    Edit edit;
    friend void PrintTo(const BetweenCase& c, std::ostream* os) { *os << c.name; }
};

class BetweenTest : public ::testing::TestWithParam<BetweenCase> {};

TEST_P(BetweenTest, TellsTheEditFromTheTexts) {
    const BetweenCase& c = GetParam();
    const Edit edit = TypingHistory::Between(c.before, c.after, c.cursor);
    EXPECT_EQ(edit.position, c.edit.position);
    EXPECT_EQ(edit.removed, c.edit.removed);
    EXPECT_EQ(edit.added, c.edit.added);
}

INSTANTIATE_TEST_SUITE_P(
    Edits, BetweenTest,
    ::testing::Values(
        BetweenCase{"typed_at_the_end", u"ab", u"abc", 3, {2, 0, 1}},
        BetweenCase{"typed_beside_the_same_letter_ends_at_the_cursor", u"aa", u"aaa", 2, {1, 0, 1}},
        BetweenCase{"pasted_in_the_middle", u"ad", u"abcd", 3, {1, 0, 2}},
        BetweenCase{"backspace_of_one_of_two_alike", u"aab", u"ab", 1, {1, 1, 0}},
        BetweenCase{"delete_forward", u"abc", u"ac", 1, {1, 1, 0}},
        BetweenCase{"selection_typed_over", u"hello world", u"help world", 3, {3, 2, 1}},
        BetweenCase{"everything_replaced", u"abc", u"x", 1, {0, 3, 1}},
        BetweenCase{"line_break_typed", u"ab", u"a\nb", 2, {1, 0, 1}},
        BetweenCase{"nothing_changed", u"abc", u"abc", 1, {1, 0, 0}},
        BetweenCase{"a_pair_with_the_same_first_half_stays_whole",
                    u"\U0001F600",
                    u"\U0001F601",
                    2,
                    {0, 2, 2}},
        BetweenCase{"a_pair_with_the_same_second_half_stays_whole",
                    u"\U0001F600",
                    u"\U0002F600",
                    0,
                    {0, 2, 2}}),
    [](const auto& row) { return std::string(row.param.name); });

// The box's history of one typing session, step by step, as the Linux box's editor keeps it.
class Session {
public:
    explicit Session(std::u16string text) : text_(std::move(text)) { history.Reset(text_); }
    // The user made the box hold `text` with the cursor at `cursor`.
    void Now(const std::u16string& text, std::size_t cursor) {
        history.Record(text, TypingHistory::Between(text_, text, cursor));
        text_ = text;
    }
    void Type(std::size_t at, const std::u16string& typed) {
        for (std::size_t i = 0; i < typed.size(); ++i) {
            Now(text_.substr(0, at + i) + typed[i] + text_.substr(at + i), at + i + 1);
        }
    }
    void Backspaces(std::size_t at, int count) {
        for (int i = 0; i < count; ++i, --at) {
            Now(text_.substr(0, at - 1) + text_.substr(at), at - 1);
        }
    }
    // Undoes (or redoes) once: the text and cursor it gave.
    std::u16string Step(bool redo = false) {
        const auto state = redo ? history.Redo() : history.Undo();
        if (!state) {
            return u"(nothing)";
        }
        text_ = state->text;
        return state->text + u"|" + std::u16string(1, char16_t(u'0' + state->cursor));
    }

    TypingHistory history;

private:
    std::u16string text_;
};

TEST(TypingHistoryTest, RunsOfTypingAndDeletingAreOneStepEachAndALineBreakItsOwn) {
    Session s(u"");
    s.Type(0, u"ab c");
    s.Type(4, u"\n");
    s.Type(5, u"de");
    EXPECT_TRUE(s.history.CanUndo());
    EXPECT_EQ(s.Step(), u"ab c\n|5");
    EXPECT_EQ(s.Step(), u"ab c|4");
    EXPECT_EQ(s.Step(), u"|0");
    EXPECT_EQ(s.Step(), u"(nothing)");
    EXPECT_FALSE(s.history.CanUndo());
    EXPECT_EQ(s.Step(true), u"ab c|4");
    EXPECT_EQ(s.Step(true), u"ab c\n|5");
    EXPECT_EQ(s.Step(true), u"ab c\nde|7");
    EXPECT_FALSE(s.history.CanRedo());
    s.Backspaces(7, 2);
    EXPECT_EQ(s.Step(), u"ab c\nde|7");  // the deleted letters back, the cursor after them
    s.Type(2, u"X");  // elsewhere: a new step, and the undone Backspaces can no longer be redone
    EXPECT_FALSE(s.history.CanRedo());
    EXPECT_EQ(s.Step(), u"ab c\nde|2");
    EXPECT_EQ(s.Step(), u"ab c\n|5");
}

TEST(TypingHistoryTest, TypingOverASelectionJoinsWhatFollowsAndAResetForgetsAll) {
    Session s(u"abc");
    s.Now(u"x", 1);  // all selected and typed over
    s.Type(1, u"yz");
    EXPECT_EQ(s.Step(), u"abc|3");
    EXPECT_EQ(s.Step(), u"(nothing)");
    s.Step(true);
    s.Type(3, u"!");  // after an undo or redo the next typing starts a step of its own
    EXPECT_EQ(s.Step(), u"xyz|3");
    s.history.Reset(u"set");
    EXPECT_FALSE(s.history.CanUndo());
    EXPECT_FALSE(s.history.CanRedo());
}

}  // namespace
