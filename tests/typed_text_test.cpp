// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include "core/Transliteration.h"
#include "core/TypedText.h"

namespace {

using pelmora::TextEncoding;

// Checks how typed UTF-16 text is measured, limited, classified and put into Latin letters. The
// central rule is that one character beyond Latin-1 moves the whole text to the Unicode item and
// its lower limit, so FittingUnits has to judge an insertion together with the text on both sides.
// X supplies plain filler that counts one for each unit.
std::u16string X(std::size_t n) {
    return std::u16string(n, u'x');
}

struct FitCase {
    const char* name;
    std::u16string before, inserted, after;
    std::size_t fitting;  // code units of `inserted` kept
    friend void PrintTo(const FitCase& c, std::ostream* os) { *os << c.name; }
};

class FittingTest : public ::testing::TestWithParam<FitCase> {};

TEST_P(FittingTest, KeepsTheWholeTextWithinTheLimitOfItsItem) {
    const FitCase& c = GetParam();
    EXPECT_EQ(pelmora::FittingUnits(c.before, c.inserted, c.after), c.fitting);
}

// The limits are 99 and 38. Forty x's followed by a Cyrillic letter keep the 40, since the letter
// would bring the limit down to 38. With 37 used, a line break counting two does not fit, and the
// b after it is not kept either, as only the start of an insertion is. A surrogate pair is two
// units but counts one, so it still fits at 37.
INSTANTIATE_TEST_SUITE_P(
    Texts, FittingTest,
    ::testing::Values(
        FitCase{"latin1_holds_99", u"", X(120), u"", 99},
        FitCase{"cyrillic_brings_the_unicode_limit", u"", u"Ж" + X(50), u"", 38},
        FitCase{"a_letter_that_would_switch_past_38_is_cut", u"", X(40) + u"Ж", u"", 40},
        FitCase{"cyrillic_after_the_cursor_counts", u"", X(40), u"Ж", 37},
        FitCase{"a_line_break_counts_two_and_stays_whole", u"Ж", X(36) + u"\r\n", u"", 36},
        FitCase{"a_lone_line_break_counts_two", u"Ж" + X(36), u"\nb", u"", 0},
        FitCase{"a_surrogate_pair_stays_whole", X(36) + u"Ж", u"\U0001F600", u"", 2}),
    [](const auto& row) { return std::string(row.param.name); });

TEST(TypedTextTest, LimitsFollowTheSignature) {
    // The item's 121 bytes hold 121 Latin-1 characters or 60 UTF-16 units. Taking off the
    // 22-character signature leaves 99 and 38; an empty signature leaves 60.
    EXPECT_EQ(pelmora::TypedLimit(TextEncoding::kLatin1), 99U);
    EXPECT_EQ(pelmora::TypedLimit(TextEncoding::kUcs2), 38U);
    EXPECT_EQ(pelmora::TypedLimit(TextEncoding::kUcs2, ""), 60U);
    // Each of the three kinds of line break counts two and the surrogate pair one: 5 characters, 6
    // for the breaks, 11 in all.
    EXPECT_EQ(pelmora::TypedLength(u"a\r\nb\rc\nd\U0001F600"), 11U);
}

TEST(TypedTextTest, OnlyCharactersBeyondThePlaneAreOutside) {
    EXPECT_EQ(pelmora::FirstOutsidePlane(u"Привет €5 ÿ"), std::nullopt);
    EXPECT_EQ(pelmora::FirstOutsidePlane(u"ok \U0001F600 \U0001F601"), U'\U0001F600');
    // Half a surrogate pair has no code point of its own, so it is reported as the replacement
    // character U+FFFD.
    EXPECT_EQ(pelmora::FirstOutsidePlane(std::u16string(1, char16_t(0xD83D))), U'\uFFFD');
    EXPECT_EQ(pelmora::EncodingOf(u"Café ÿ"), TextEncoding::kLatin1);
    EXPECT_EQ(pelmora::EncodingOf(u"5 €"), TextEncoding::kUcs2);
}

TEST(TypedTextTest, HintsCountWhatTheTextHolds) {
    EXPECT_EQ(pelmora::EncodingHint(TextEncoding::kUcs2, 38), "Unicode text: 38 characters");
    EXPECT_EQ(pelmora::EncodingHint(TextEncoding::kLatin1, 1), "Latin-1 text: 1 character");
}

TEST(TypedTextTest, LatinLettersByTheDefaultRuleKeepTheLineBreaks) {
    // Transliteration needs ICU at run time. An empty text is enough to find out whether it is
    // there, and the test is skipped where it is not.
    if (!pelmora::TransliterateUtf8("", pelmora::kDefaultTransliteration)) {
        GTEST_SKIP() << "no ICU here";
    }
    EXPECT_EQ(pelmora::InLatinLetters(u"Привет,\r\nмир").value(), u"Privet,\r\nmir");
    // One letter can become four, so the result may be longer than what was typed. Accented Latin
    // letters stay as they are.
    EXPECT_EQ(pelmora::InLatinLetters(u"Щука, café").value(), u"Shchuka, café");
    EXPECT_EQ(pelmora::OutsidePlaneHint(0x1F600), "Refused: U+1F600 GRINNING FACE");
}

}  // namespace
