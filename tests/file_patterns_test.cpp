// SPDX-License-Identifier: GPL-3.0-or-later
// The file list's own patterns, as the Windows list matches names with them.
#include <gtest/gtest.h>

#include "shell/controls/FilePatterns.h"

namespace {

// Checks the two steps of filtering a file list: splitting a text at semicolons into patterns, and
// matching one pattern against one name. The steps are tested apart, with a table of rows and a
// parameterised test for each. Neither tidies its input: letter case and spaces count, so a caller
// that wants them ignored has to prepare both pattern and name first.
struct MatchCase {
    const char* name;
    std::u16string pattern;
    std::u16string file;
    bool matches;
    friend void PrintTo(const MatchCase& c, std::ostream* os) { *os << c.name; }
};

class FilePatternMatchTest : public ::testing::TestWithParam<MatchCase> {};

TEST_P(FilePatternMatchTest, MatchesAsTheListShows) {
    EXPECT_EQ(filepatterns::Matches(GetParam().pattern, GetParam().file), GetParam().matches);
}

// A match must cover the whole name. In "*a*b" against "xaxxab" the first star takes "x", and the
// second has to grow over "xxa" before "b" fits; "*b" fails on "ba" because the "a" is left over.
// The dot in "*.*" is an ordinary character, so "readme" needs "*". A question mark takes one code
// point, even when that is two UTF-16 units. A "]" straight after "[" belongs to the set, and a
// "[" that is never closed stands for itself.
INSTANTIATE_TEST_SUITE_P(
    Patterns, FilePatternMatchTest,
    ::testing::Values(MatchCase{"extension", u"*.bmp", u"logo.bmp", true},
                      MatchCase{"longer_extension_is_another", u"*.bmp", u"x.bmpx", false},
                      MatchCase{"extension_inside_is_not_the_end", u"*.bmp", u"a.bmp.txt", false},
                      MatchCase{"star_takes_nothing", u"*.bmp", u".bmp", true},
                      MatchCase{"star_retried_further_on", u"*a*b", u"xaxxab", true},
                      MatchCase{"star_dot_star_needs_a_dot", u"*.*", u"readme", false},
                      MatchCase{"lone_star_takes_all", u"*", u"readme", true},
                      MatchCase{"letter_case_is_the_callers", u"*.bmp", u"SHOUT.BMP", false},
                      MatchCase{"question_mark_one_character", u"?.bmp", u"a.bmp", true},
                      MatchCase{"question_mark_not_none", u"?.bmp", u".bmp", false},
                      MatchCase{"question_mark_takes_a_surrogate_pair", u"?.bmp", u"\U0001F600.bmp",
                                true},
                      MatchCase{"cyrillic", u"кот*.bmp", u"котик.bmp", true},
                      MatchCase{"set", u"[abc].bmp", u"b.bmp", true},
                      MatchCase{"set_without", u"[abc].bmp", u"d.bmp", false},
                      MatchCase{"range", u"pic[0-9].bmp", u"pic7.bmp", true},
                      MatchCase{"negated_set", u"[!a]*", u"a.bmp", false},
                      MatchCase{"negated_set_other", u"[!a]*", u"b.bmp", true},
                      MatchCase{"bracket_first_in_set", u"[]x]", u"]", true},
                      MatchCase{"unclosed_bracket_is_itself", u"[ab", u"[ab", true},
                      MatchCase{"unclosed_bracket_matches_nothing_else", u"[ab", u"a", false},
                      MatchCase{"empty_pattern_empty_name", u"", u"", true},
                      MatchCase{"trailing_stars", u"logo**", u"logo", true},
                      MatchCase{"literal_after_star_must_end", u"*b", u"ba", false}));

struct SplitCase {
    const char* name;
    std::u16string patterns;
    std::vector<std::u16string> parts;
    friend void PrintTo(const SplitCase& c, std::ostream* os) { *os << c.name; }
};

class FilePatternSplitTest : public ::testing::TestWithParam<SplitCase> {};

TEST_P(FilePatternSplitTest, PartsAtSemicolons) {
    EXPECT_EQ(filepatterns::Split(GetParam().patterns), GetParam().parts);
}

// ";*.bmp;;*.dib;" cuts into five parts, three of them empty and dropped. Empty text gives an
// empty list rather than one empty pattern, which would match an empty name. The space in " *.dib"
// stays, so that pattern fits only names that begin with a space.
INSTANTIATE_TEST_SUITE_P(
    Texts, FilePatternSplitTest,
    ::testing::Values(SplitCase{"one", u"*.bmp", {u"*.bmp"}},
                      SplitCase{"two", u"*.bmp;*.dib", {u"*.bmp", u"*.dib"}},
                      SplitCase{"empty_parts_left_out", u";*.bmp;;*.dib;", {u"*.bmp", u"*.dib"}},
                      SplitCase{"spaces_kept", u"*.bmp; *.dib", {u"*.bmp", u" *.dib"}},
                      SplitCase{"nothing", u"", {}}));

}  // namespace
