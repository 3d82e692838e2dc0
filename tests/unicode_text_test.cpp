// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include "core/GammuBackup.h"
#include "core/Latin1.h"
#include "core/Pdu.h"
#include "core/StoredMessage.h"
#include "core/StoredMessageReader.h"

namespace {

// Checks how a picture message whose text is UCS-2 is stored, against bytes assembled
// independently here. Counting supplies the picture and Expected lays text and picture out by
// hand; the tests build the same message through Ucs2Item and BuildStoredMessage, compare the
// bytes, then read them back with InspectStoredMessage. Further tests check that the Latin-1 route
// through an item gives the same file as the direct one, that a damaged byte is reported at the
// right offset, and how UTF-8 becomes UCS-2 units.
pelmora::ImageRows Counting() {
    pelmora::ImageRows image{};
    for (std::size_t i = 0; i < image.size(); ++i) {
        // The 252 values run from 7 to 255, then wrap to 0, 1 and 2; no two are equal, so a
        // shifted or swapped byte shows.
        image[i] = static_cast<char>(i + 7);
    }
    return image;
}

// Drops the outsidePlane and malformed results, so it suits only texts that convert whole. Line
// breaks come back as CR LF.
std::u16string Units(const std::string& utf8) {
    return pelmora::Ucs2FromUtf8(utf8).units;
}

// The Unicode message written out by hand from a Latin-1 one: the three payloads start at
// 53, 229 and 405; record 3's user-data length sits at 392 and its fill follows its payload.
std::string Expected(const std::u16string& text) {
    // The Latin-1 message with no text serves as the frame: its records and headers stay, and the
    // three payloads are overwritten below.
    std::string file(
        pelmora::View(pelmora::BuildStoredMessage(pelmora::TextFieldFor(""), Counting())));
    std::string stream = "0";
    stream += '\x01';
    // The text's length in bytes, high byte first: 10 characters give 0, 20.
    stream += static_cast<char>(text.size() * 2 / 256);
    stream += static_cast<char>(text.size() * 2 % 256);
    for (const char16_t c : text) {
        stream += static_cast<char>(c >> 8U);
        stream += static_cast<char>(c & 0xFFU);
    }
    // The explicit 7 keeps the zero bytes, at which a plain literal would end. 01 00 is the item's
    // length, 256: four header bytes and 252 of picture.
    stream += std::string("\x02\x01\x00\x00\x48\x1C\x01", 7);
    const pelmora::ImageRows image = Counting();
    stream.append(image.data(), image.size());
    file.replace(53, 128, stream.substr(0, 128));
    file.replace(229, 128, stream.substr(128, 128));
    const std::string last = stream.substr(256);
    // Needs a text of at most 60 units: beyond that the rest exceeds 128 bytes and the fill count
    // would wrap round.
    file.replace(405, 128, last + std::string(128 - last.size(), '\xFF'));
    // The length also counts the 12 bytes at 393 to 404, between it and the payload.
    file[392] = static_cast<char>(12 + last.size());
    return file;
}

struct Ucs2Case {
    const char* name;
    std::string utf8;       // the user's text
    std::string signature;  // ISO-8859-1
    friend void PrintTo(const Ucs2Case& c, std::ostream* os) { *os << c.name; }
};

class Ucs2MessageTest : public ::testing::TestWithParam<Ucs2Case> {};

TEST_P(Ucs2MessageTest, BytesAsWrittenByHandAndReadBack) {
    const Ucs2Case& c = GetParam();
    const pelmora::TextItem item = pelmora::Ucs2Item(Units(c.utf8), c.signature);
    std::u16string all = Units(c.utf8);
    for (const char ch : c.signature) {
        // Through unsigned char, or 0xE9 would become 0xFFE9 where char is signed.
        all.push_back(static_cast<unsigned char>(ch));
    }
    ASSERT_EQ(item.ucs2, all);
    const pelmora::StoredFile file = pelmora::BuildStoredMessage(item, Counting());
    EXPECT_EQ(std::string(pelmora::View(file)), Expected(all));

    const pelmora::Inspection m = pelmora::InspectStoredMessage(pelmora::View(file));
    EXPECT_TRUE(m.valid()) << (m.problems.empty() ? "" : pelmora::ProblemText(m.problems[0]));
    EXPECT_TRUE(m.ucs2);
    EXPECT_EQ(m.ucs2Text, all);
    EXPECT_EQ(m.image, std::string(pelmora::View(Counting())));
    EXPECT_EQ(pelmora::Utf8FromUcs2(m.ucs2Text), pelmora::Utf8FromUcs2(all));

    // What leaves for a phone ends where the record's user data ends.
    const std::size_t last = 7 + 2 * all.size();
    // For n characters the stream is 4 + 2n + 7 + 252 bytes, and the first two records take 256 of
    // them. Ten characters leave 27.
    EXPECT_EQ(pelmora::PayloadSizeOf(file, 3), last);
    EXPECT_EQ(pelmora::DeliverPdu(file, 3).size(), 8 + 16 + 12 + last);
    EXPECT_EQ(pelmora::TpduLength(pelmora::DeliverPdu(file, 3)), 16 + 12 + last);
    EXPECT_NE(pelmora::GammuBackupText(file, 1).find("Length = " + std::to_string(last)),
              std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(
    Texts, Ucs2MessageTest,
    ::testing::Values(Ucs2Case{"cyrillic_with_signature", "Привет, мир", pelmora::kSignatureSuffix},
                      Ucs2Case{"line_break_counts_two", "да\nнет", " /x"},
                      Ucs2Case{"signature_alone", "", pelmora::kSignatureSuffix},
                      Ucs2Case{"latin_forced", "Hi", ""}),
    [](const auto& row) { return std::string(row.param.name); });

TEST(Ucs2MessageTest, LongestFitsAndMovesTheBitmapAcrossRecords) {
    // 60 "ж": the item is 120 bytes, so the bitmap's head and header straddle records 1 and 2.
    std::string sixty;
    for (int i = 0; i < 60; ++i) {
        sixty += "ж";
    }
    const pelmora::StoredFile file =
        pelmora::BuildStoredMessage(pelmora::Ucs2Item(Units(sixty), ""), Counting());
    EXPECT_EQ(std::string(pelmora::View(file)), Expected(Units(sixty)));
    // 12 + 127: the stream is 4 + 120 + 7 + 252 = 383 bytes, 256 of them in records 1 and 2. One
    // more character would need 129 bytes where 128 fit.
    EXPECT_EQ(static_cast<unsigned char>(file[392]), 139U);
    EXPECT_TRUE(pelmora::InspectStoredMessage(pelmora::View(file)).valid());
}

TEST(Ucs2MessageTest, Latin1ItemIsTodaysFile) {
    for (const std::string& text :
         {std::string(), std::string("Hi"), std::string(99, 'x'), std::string("caf\xE9\r\n")}) {
        const pelmora::TextField field = pelmora::TextFieldFor(text);
        EXPECT_EQ(pelmora::BuildStoredMessage(pelmora::Latin1Item(field), Counting()),
                  pelmora::BuildStoredMessage(field, Counting()));
        const auto m = pelmora::InspectStoredMessage(
            pelmora::View(pelmora::BuildStoredMessage(pelmora::Latin1Item(field), Counting())));
        EXPECT_FALSE(m.ucs2);
    }
}

// Damage that a reader must name: each row changes the written file at one offset.
struct DamageCase {
    const char* name;
    std::size_t offset;
    char value;
    std::size_t at;  // where the first problem is reported
    const char* field;
};

class Ucs2DamageTest : public ::testing::TestWithParam<DamageCase> {};

TEST_P(Ucs2DamageTest, IsOneNamedProblem) {
    // "Привет": 6 characters, 12 bytes; the bitmap head follows at 53 + 4 + 12 = 69.
    pelmora::StoredFile file =
        pelmora::BuildStoredMessage(pelmora::Ucs2Item(Units("Привет"), ""), Counting());
    file[GetParam().offset] = GetParam().value;
    const pelmora::Inspection m = pelmora::InspectStoredMessage(pelmora::View(file));
    ASSERT_FALSE(m.problems.empty());
    EXPECT_EQ(m.problems.front().offset, GetParam().at);
    EXPECT_EQ(m.problems.front().field, GetParam().field);
}

// Undamaged, 55 and 56 hold 0 and 12, so 13 is odd and a 1 in the high byte claims 268 bytes.
// Record 3 carries 19 payload bytes: its length is 31 before 0x8C makes it 140, and its fill
// starts at 405 + 19 = 424.
INSTANTIATE_TEST_SUITE_P(
    Damage, Ucs2DamageTest,
    ::testing::Values(DamageCase{"odd_length", 56, 13, 55, "Unicode text item length"},
                      DamageCase{"too_long", 55, 1, 55, "Unicode text item length"},
                      DamageCase{"bitmap_head", 69, 3, 69, "bitmap item head"},
                      DamageCase{"ota_header", 73, 0x49, 73, "OTA bitmap header"},
                      DamageCase{"last_length", 392, '\x8C', 392, "record 3 user-data length"},
                      DamageCase{"fill", 424, 0, 424, "record 3 fill"}),
    [](const auto& row) { return std::string(row.param.name); });

struct Utf8Case {
    const char* name;
    std::string utf8;
    std::u16string units;
    std::u32string outside;
    bool malformed;
};

class Ucs2FromUtf8Test : public ::testing::TestWithParam<Utf8Case> {};

TEST_P(Ucs2FromUtf8Test, Converts) {
    const pelmora::Ucs2Text out = pelmora::Ucs2FromUtf8(GetParam().utf8);
    EXPECT_EQ(out.units, GetParam().units);
    EXPECT_EQ(out.outsidePlane, GetParam().outside);
    EXPECT_EQ(out.malformed, GetParam().malformed);
}

// A stray 0xFF and a correctly encoded U+FFFD give the same unit, so only the malformed flag tells
// them apart. The emoji is valid UTF-8, hence reported as outside the plane and not as malformed.
INSTANTIATE_TEST_SUITE_P(Texts, Ucs2FromUtf8Test,
                         ::testing::Values(Utf8Case{"cyrillic", "мир", u"мир", U"", false},
                                           Utf8Case{"each_break_is_cr_lf", "a\nb\r\nc\rd",
                                                    u"a\r\nb\r\nc\r\nd", U"", false},
                                           Utf8Case{"emoji_left_out", "a😀b", u"ab", U"😀", false},
                                           Utf8Case{"malformed", "a\xFF", u"a\uFFFD", U"", true},
                                           Utf8Case{"last_of_the_plane", "\xEF\xBF\xBD", u"\uFFFD",
                                                    U"", false}),
                         [](const auto& row) { return std::string(row.param.name); });

}  // namespace
