// SPDX-License-Identifier: GPL-3.0-or-later
// MoCatalogue against msgfmt's own output, little- and big-endian, and against catalogues cut
// or bent so that their tables point anywhere; the languages LANGUAGE and a locale ask for;
// and Format's values.
#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <iterator>
#include <ostream>
#include <string>

#include "core/MoCatalogue.h"
#include "core/Translate.h"

namespace {

// Opened in binary so that no line-end conversion shifts the offsets the tables hold. A file that
// cannot be opened gives an empty string without complaint, so each caller checks what it got: by
// its size, by finding the rule in it, or by a parse that must succeed.
std::string Slurp(const char* path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Overwrites the bytes at to at + 3, lowest first, so it suits the little-endian fixture only:
// 0x00020000 becomes 00 00 02 00. The indexing is unchecked; the caller keeps at + 4 within the
// string.
void PutWord(std::string& bytes, std::size_t at, std::uint32_t value) {
    for (std::size_t k = 0; k < 4; ++k) {
        bytes[at + k] = static_cast<char>((value >> (8U * k)) & 0xFFU);
    }
}

struct Endianness {
    const char* name;
    const char* path;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the struct's namespace;
// without it a failing row would be printed as raw bytes.
void PrintTo(const Endianness& e, std::ostream* out) {
    *out << e.name;
}

class MsgfmtOutput : public testing::TestWithParam<Endianness> {};

TEST_P(MsgfmtOutput, FindsTextsAndPluralFormsByRussianRule) {
    const auto read = pelmora::MoCatalogue::Parse(Slurp(GetParam().path), GetParam().name);
    ASSERT_TRUE(read) << pelmora::Describe(read.failure());
    const pelmora::MoCatalogue& c = read.value();
    ASSERT_NE(c.Find("the file is empty"), nullptr);
    EXPECT_EQ(*c.Find("the file is empty"), "файл пуст");
    EXPECT_EQ(c.Find("left for later"), nullptr);  // an empty translation is none
    EXPECT_EQ(c.Find("Open"), nullptr);            // only in its context
    EXPECT_EQ(c.Find("unknown"), nullptr);
    // The third form ends in a blank only to differ from the first. 111 ends in 1, but 111 % 100
    // is 11, so it takes the third form; 22 ends in 2 and 22 % 100 is at least 20, so it takes the
    // second; 12 fails that last test and takes the third.
    const struct {
        unsigned long n;
        const char* form;
    } plurals[] = {{1, "{1} байт"},    {2, "{1} байта"},  {4, "{1} байта"}, {5, "{1} байт "},
                   {11, "{1} байт "},  {12, "{1} байт "}, {21, "{1} байт"}, {22, "{1} байта"},
                   {111, "{1} байт "}, {0, "{1} байт "}};
    for (const auto& p : plurals) {
        const std::string* form = c.FindPlural("{1} byte", p.n);
        ASSERT_NE(form, nullptr) << p.n;
        EXPECT_EQ(*form, p.form) << p.n;
    }
}

INSTANTIATE_TEST_SUITE_P(Catalogue, MsgfmtOutput,
                         testing::Values(Endianness{"little", PELMORA_FIXTURE_LITTLE},
                                         Endianness{"big", PELMORA_FIXTURE_BIG}),
                         [](const auto& row) { return std::string(row.param.name); });

// Each a catalogue msgfmt wrote, then damaged: refused with the file's name, never read
// outside its bytes.
TEST(HostileCatalogue, IsRefusedByNameWithoutReadingOutsideIt) {
    const std::string good = Slurp(PELMORA_FIXTURE_LITTLE);
    ASSERT_GT(good.size(), 28U);
    const auto bent = [&good](std::size_t at, std::uint32_t value) {
        std::string bytes = good;
        PutWord(bytes, at, value);
        return bytes;
    };
    // The word at byte 12 of the head says where the table of originals starts. Only its low two
    // bytes are read, so the fixture's table must start below 65536. An entry is a four-byte
    // length and a four-byte offset, so + 8 and + 12 below strike the second entry.
    const std::uint32_t originals = static_cast<unsigned char>(good[12]) |
                                    static_cast<unsigned>(static_cast<unsigned char>(good[13]))
                                        << 8U;
    // Values near 2^32 catch sums done in 32 bits: a table at 0xFFFFFFF0 that is 16 bytes long
    // would end at 0 and seem to fit.
    const struct {
        const char* name;
        std::string bytes;
    } cases[] = {
        {"empty", ""},
        {"shorter than its head", good.substr(0, 27)},
        {"not a catalogue", std::string(64, 'x')},
        {"a newer format", bent(4, 0x00020000U)},
        {"a count past its end", bent(8, 0xFFFFFFFFU)},
        {"its table past its end", bent(12, 0xFFFFFFF0U)},
        {"a text's length past its end", bent(originals + 8, 0x7FFFFFFFU)},
        {"a text's offset past its end", bent(originals + 12, 0xFFFFFFFFU)},
        {"cut inside its texts", good.substr(0, good.size() - 12)},
    };
    for (const auto& c : cases) {
        const auto read = pelmora::MoCatalogue::Parse(c.bytes, "x.mo");
        ASSERT_FALSE(read) << c.name;
        EXPECT_EQ(read.failure().path, "x.mo") << c.name;
    }
}

// A Plural-Forms line that is no expression, or one nested without end, is refused; one
// that divides by zero chooses a form all the same.
TEST(HostileCatalogue, PluralFormsAreEvaluatedWithinBounds) {
    const std::string good = Slurp(PELMORA_FIXTURE_LITTLE);
    const std::string rule =
        "plural=(n%10==1 && n%100!=11 ? 0 : n%10>=2 && n%10<=4 && (n%100<10 "
        "|| n%100>=20) ? 1 : 2);";
    const std::size_t at = good.find(rule);
    ASSERT_NE(at, std::string::npos);
    // Pads the new rule with blanks to the length of the old one, so that the lengths and offsets
    // in the tables stay true and only the rule can cause a refusal. A replacement longer than the
    // old rule would be cut; the ones below are all shorter.
    const auto with = [&](std::string replacement) {
        replacement.resize(rule.size(), ' ');
        std::string bytes = good;
        bytes.replace(at, rule.size(), replacement);
        return bytes;
    };
    EXPECT_FALSE(pelmora::MoCatalogue::Parse(with("plural=n +;"), "x.mo"));
    EXPECT_FALSE(pelmora::MoCatalogue::Parse(with("plural=" + std::string(60, '(') + "n"), "x.mo"));
    EXPECT_FALSE(
        pelmora::MoCatalogue::Parse(with("plural=" + std::string(60, '!') + "n;"), "x.mo"));
    // For 7 the proper rule gives the third form, with its trailing blank. The form expected here
    // has none, so it is the first: the division by zero ends up choosing index 0.
    const auto byZero = pelmora::MoCatalogue::Parse(with("plural=n/0+n%0;"), "x.mo");
    ASSERT_TRUE(byZero);
    ASSERT_NE(byZero.value().FindPlural("{1} byte", 7), nullptr);
    EXPECT_EQ(*byZero.value().FindPlural("{1} byte", 7), "{1} байт");
    // A rule that names a form the catalogue lacks falls back to English.
    const auto past = pelmora::MoCatalogue::Parse(with("plural=n+5;"), "x.mo");
    // The rule is a sound expression, so the parse succeeds; only the lookup fails, since 1 + 5
    // names form 6 of three.
    ASSERT_TRUE(past);
    EXPECT_EQ(past.value().FindPlural("{1} byte", 1), nullptr);
}

TEST(WantedLanguages, FollowLanguageThenTheLocale) {
    // A regional name is followed by its bare language, so de_AT gives de_AT and de. In that row
    // en_GB is not wanted, because LANGUAGE already names something; the locale counts only when
    // LANGUAGE is empty.
    const struct {
        const char* name;
        const char* language;
        const char* locale;
        std::vector<std::string> wanted;
    } cases[] = {
        {"LANGUAGE alone", "ru", "", {"ru"}},
        {"its list in order", "de_AT:ru", "en_GB.UTF-8", {"de_AT", "de", "ru"}},
        {"codeset and modifier dropped", "sr_RS.UTF-8@latin", "", {"sr_RS", "sr"}},
        {"the locale without LANGUAGE", "", "ru_RU.UTF-8", {"ru_RU", "ru"}},
        {"LANGUAGE in the C locale", "de", "C", {"de"}},
        {"nothing in the C locales", "", "C.UTF-8", {}},
        {"POSIX is no language", "POSIX:C", "", {}},
        {"empty entries skipped", ":de::", "", {"de"}},
        {"each once", "de:de_DE:de", "", {"de", "de_DE"}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(pelmora::WantedLanguages(c.language, c.locale), c.wanted) << c.name;
    }
}

// Numbers count from one and may come in any order or more than once, which lets a translation
// reorder its values.
TEST(Format, PutsEachValueWhereItsNumberStands) {
    EXPECT_EQ(pelmora::Format("{1} of {2}", 1, 3), "1 of 3");
    EXPECT_EQ(pelmora::Format("{2}, then {1}", "a", std::string("b")), "b, then a");
    EXPECT_EQ(pelmora::Format("{1}{1}", 7), "77");
    // What names no value stays as it is: a missing one, braces in a text.
    EXPECT_EQ(pelmora::Format("{3} {1} {x} {", "a"), "{3} a {x} {");
    EXPECT_EQ(pelmora::Format("{1}", "{2}", "b"), "{2}");  // a value is not searched again
}

}  // namespace
