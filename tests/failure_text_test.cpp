// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include "core/Failure.h"

namespace {

// Checks how file names and failures are worded for the user. Each name row holds a raw name and
// its quoted form, and from that pair one test derives the expected results of all three name
// functions. A separate test builds failures by hand and changes their place to see which part of
// the sentence it replaces.
struct NameCase {
    // Also becomes the end of the test's name, so it may hold letters, digits and underscores and
    // must be unique in the suite.
    const char* name;
    std::string given;
    std::string quoted;
    friend void PrintTo(const NameCase& c, std::ostream* os) { *os << c.name; }
};

class QuotedNameTest : public ::testing::TestWithParam<NameCase> {};

// A name reaches the user's terminal only as text: nothing in it is acted on.
TEST_P(QuotedNameTest, ShowsTheNameWithoutItsControls) {
    EXPECT_EQ(pelmora::QuotedName(GetParam().given), GetParam().quoted);
    // The expected text tells which form applies: a double quote opens a plain name, $' an escaped
    // one. A row's quoted text must therefore not be empty.
    const bool plain = GetParam().quoted.front() == '"';
    EXPECT_EQ(pelmora::NameNeedsEscapes(GetParam().given), !plain);
    EXPECT_EQ(pelmora::EscapedName(GetParam().given), plain ? GetParam().given : GetParam().quoted);
}

// Bytes that cannot be shown become three octal digits: 0x1B gives \033 and 0xE9 gives \351.
// Quotes and backslashes are escaped only when something else forces the $' form. The CSI literal
// is split because "\x9B31" would be read as one longer hexadecimal escape.
INSTANTIATE_TEST_SUITE_P(
    Names, QuotedNameTest,
    ::testing::Values(
        NameCase{"plain", "x.bmp", "\"x.bmp\""},
        NameCase{"spaces_and_quotes_are_printable", "it's a \"b\".bmp", "\"it's a \"b\".bmp\""},
        NameCase{"utf8_letters", "Grüße.bmp", "\"Grüße.bmp\""},
        NameCase{"escape_sequence", "a\x1B[31mred.bmp", "$'a\\033[31mred.bmp'"},
        NameCase{"line_break_and_tab", "a\nb\tc", "$'a\\nb\\tc'"},
        NameCase{"quote_and_backslash_beside_a_control", "it's\\\r", "$'it\\'s\\\\\\r'"},
        NameCase{"delete", "a\x7F", "$'a\\177'"},
        NameCase{"c1_control_csi",
                 "a\xC2\x9B"
                 "31m",
                 "$'a\\302\\23331m'"},
        NameCase{"latin1_byte_not_utf8", "caf\xE9.bmp", "$'caf\\351.bmp'"},
        NameCase{"utf8_cut_short", "a\xE2\x82", "$'a\\342\\202'"},
        NameCase{"overlong_slash", "\xC0\xAF", "$'\\300\\257'"}),
    [](const auto& row) { return std::string(row.param.name); });

// The streams are named by the caller, unquoted, as it calls them.
TEST(FailureTextTest, PlaceStandsInsteadOfThePath) {
    pelmora::Failure f = pelmora::SystemFailure(pelmora::Failure::Step::Write, "-", 28);
    EXPECT_EQ(pelmora::Describe(f), "Cannot write \"-\": No space left on device.");
    f.place = "standard output";
    EXPECT_EQ(pelmora::Describe(f), "Cannot write standard output: No space left on device.");
    // With this step the sentence has no "Cannot ..." opening and starts with the place itself.
    f = pelmora::InvalidContent({}, "a reason", pelmora::Failure::Step::Use);
    f.place = "standard input";
    EXPECT_EQ(pelmora::Describe(f), "standard input: a reason.");
}

}  // namespace
