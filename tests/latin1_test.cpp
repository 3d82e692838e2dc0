// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include "core/Latin1.h"

namespace {

struct Case {
    const char* name;
    std::string utf8;
    std::string latin1;
    std::u32string unmappable;
    friend void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }
};

class Latin1Test : public ::testing::TestWithParam<Case> {};

TEST_P(Latin1Test, ConvertsAsThePhoneReadsIt) {
    const auto out = pelmora::Latin1FromUtf8(GetParam().utf8);
    EXPECT_EQ(out.bytes, GetParam().latin1);
    EXPECT_EQ(out.unmappable, GetParam().unmappable);
}

INSTANTIATE_TEST_SUITE_P(
    Texts, Latin1Test,
    ::testing::Values(Case{"ascii", "Hi there!", "Hi there!", U""},
                      Case{"latin1_letters", "Grüße, ça",
                           "Gr\xFC\xDF"
                           "e, \xE7"
                           "a",
                           U""},
                      Case{"euro_sign", "5 €", "5 ?", U"€"}, Case{"cyrillic", "Да", "??", U"Да"},
                      Case{"emoji_is_one_question_mark", "ok 👍", "ok ?", U"👍"},
                      Case{"lf_becomes_cr_lf", "a\nb", "a\r\nb", U""},
                      Case{"cr_lf_stays_two_bytes", "a\r\nb", "a\r\nb", U""},
                      Case{"lone_cr", "a\rb", "a\r\nb", U""},
                      Case{"invalid_utf8_byte", "a\xFF", "a?", U"\uFFFD"},
                      Case{"overlong_encoding", "\xC0\xAF", "??", U"\uFFFD\uFFFD"},
                      Case{"truncated_sequence", "\xE2\x82", "??", U"\uFFFD\uFFFD"}),
    [](const auto& row) { return std::string(row.param.name); });

TEST(Latin1RoundTrip, EveryLatin1ByteSurvives) {
    std::string all;
    for (int c = 1; c < 256; ++c) {
        if (c != '\r' && c != '\n') {
            all.push_back(static_cast<char>(c));
        }
    }
    EXPECT_EQ(pelmora::Latin1FromUtf8(pelmora::Utf8FromLatin1(all)).bytes, all);
}

}  // namespace
