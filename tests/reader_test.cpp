// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "core/StoredMessage.h"
#include "core/StoredMessageReader.h"

namespace {

// Builds stored-message files in memory, changes chosen bytes and checks what InspectStoredMessage
// reads back and which problems it lists, each with an offset and a field name. Written joins the
// built-in template, a text and a picture into the 544-byte file that the reader tests start from,
// so one change has to give the problems it causes and no more. Offsets are literal: a 16-byte
// header, then records of 176 bytes at 16, 192 and 368, with fields counted from the record's
// start. The concatenation reference of record 2, for example, is at 192 + 25 + 9 = 226.
std::string Written(const std::string& text, const std::string& image) {
    return std::string(pelmora::View(
        pelmora::AssembleStoredMessage(pelmora::kTemplateBytes, pelmora::TextFieldFor(text),
                                       pelmora::FirstBytes<pelmora::kImageSize>(image))));
}

// Byte i holds the value i. With 252 bytes no value comes twice, so a byte that is lost, repeated
// or moved between the two picture stretches shows up in a comparison.
std::string Counting() {
    std::string image;
    for (int i = 0; i < 252; ++i) {
        image.push_back(static_cast<char>(i));
    }
    return image;
}

TEST(ReaderTest, WrittenFileReadsBackWithEveryField) {
    const auto m = pelmora::InspectStoredMessage(Written("caf\xE9\r\n", Counting()));
    EXPECT_TRUE(m.valid());
    EXPECT_EQ(m.serviceCentre, std::string("+") + PELMORA_SERVICE_CENTRE);
    EXPECT_EQ(m.sender, "000555");
    EXPECT_EQ(m.headerTime, "2003-04-24 14:33:24 +04:00");
    EXPECT_EQ(m.recordTimes[0], "2003-04-24 14:33:22 +04:00");
    EXPECT_EQ(m.reference, 0xB4);
    EXPECT_EQ(m.parts, 3);
    EXPECT_EQ(m.partNumbers, (std::array<int, 3>{1, 2, 3}));
    EXPECT_EQ(m.text, pelmora::View(pelmora::TextFieldFor("caf\xE9\r\n")));
    EXPECT_EQ(m.image, Counting());
}

TEST(ReaderTest, EveryChangedFixedByteIsOneProblem) {
    const std::string good = Written("", Counting());
    // Every offset outside the text, the picture and the fields (service-centre and sender
    // digits, time stamps) is fixed; the fields have their own checks below.
    auto variable = [](std::size_t at) {
        // Record 1's concatenation reference is the message's own; the others repeat it.
        if (at == 16 + 25 + 9) {
            return true;
        }
        // Text fills 57 to 177. The picture's 252 bytes are split: 124 in record 2 from 233 and
        // 128 in record 3 from 405.
        const bool text = at >= 57 && at < 178;
        const bool picture = (at >= 233 && at < 357) || (at >= 405 && at < 533);
        bool field = false;
        for (const std::size_t r : {16U, 192U, 368U}) {
            field = field || (at >= r + 3 && at < r + 9) || (at >= r + 12 && at < r + 15) ||
                    (at >= r + 17 && at < r + 24);
        }
        return text || picture || field;
    };
    for (std::size_t at = 0; at < 544; ++at) {
        std::string bad = good;
        // Flipping one bit makes the byte differ from the good one whatever it held.
        bad[at] = static_cast<char>(bad[at] ^ 0x10);
        const auto m = pelmora::InspectStoredMessage(bad);
        // The reader has already run on the damaged file here, so the variable offsets are
        // exercised too; only the count and place of problems are left open for them.
        if (variable(at)) {
            continue;
        }
        ASSERT_EQ(m.problems.size(), 1U) << "offset " << at;
        EXPECT_EQ(m.problems[0].offset, at);
    }
}

TEST(ReaderTest, ServiceCentreMustBeDigitsAndAgreeInAllRecords) {
    std::string file = Written("", Counting());
    file[192 + 3] = '\x1A';  // a nibble that is no digit
    file[368 + 4] = '\x00';  // another number
    const auto m = pelmora::InspectStoredMessage(file);
    // The bad nibble is reported at 195, where it is. The differing number is reported at 368 + 3
    // = 371, the first digit byte, although the changed byte is 372.
    ASSERT_EQ(m.problems.size(), 2U);
    EXPECT_EQ(m.problems[0].offset, 195U);
    EXPECT_EQ(m.problems[1].offset, 371U);
}

// A time stamp is shown as a date only when every semi-octet is a digit.
TEST(ReaderTest, TimeStampThatIsNoDateIsShownAsItsBytes) {
    std::string file = Written("", Counting());
    file.replace(16 + 17, 7, "\x30\x40\x42\x41\x33\x22\x59", 7);  // 2003-04-24, zone -03:45
    file.replace(192 + 17, 7, "\xDA\x1F\x9C\xDE\x48\x74\x17", 7);
    const auto m = pelmora::InspectStoredMessage(file);
    // Zone byte 0x59: the low nibble 9 is the sign bit 8 plus tens digit 1, the high nibble is
    // units digit 5. That makes minus 15 quarter hours, or -03:45.
    EXPECT_EQ(m.recordTimes[0], "2003-04-24 14:33:22 -03:45");
    EXPECT_EQ(m.recordTimes[1], "not a date: DA 1F 9C DE 48 74 17");
}

// A damaged field, where it is and what the reader names it.
struct FieldDamage {
    const char* name;
    std::size_t offset;
    int value;
    std::size_t problemAt;
    std::string field;
    friend void PrintTo(const FieldDamage& c, std::ostream* os) { *os << c.name; }
};

// Each row overwrites a single byte of a good file. The problem may be placed elsewhere: at the
// start of the field when its value makes no sense, or in the header when that no longer agrees
// with record 3.
class FieldDamageTest : public ::testing::TestWithParam<FieldDamage> {};

TEST_P(FieldDamageTest, IsOneProblemNamingTheField) {
    std::string file = Written("", Counting());
    file[GetParam().offset] = static_cast<char>(GetParam().value);
    const auto m = pelmora::InspectStoredMessage(file);
    ASSERT_EQ(m.problems.size(), 1U);
    EXPECT_EQ(m.problems[0].offset, GetParam().problemAt);
    EXPECT_EQ(m.problems[0].field, GetParam().field);
}

// Values are nibble-swapped: month 0x31 reads as 13, and zone 0x07 as 70 quarter hours, or 17:30.
// Moving record 3 to second 25 (0x52) is reported at 14, the seconds byte of the header stamp,
// which repeats record 3's time. The row names become test names, so they must be unique and hold
// only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Fields, FieldDamageTest,
    ::testing::Values(
        FieldDamage{"sender_of_four_digits", 16 + 10, 0x04, 26, "record 1 sender length"},
        FieldDamage{"sender_of_unknown_type", 192 + 11, 0x81, 203, "record 2 sender type"},
        FieldDamage{"sender_nibble_no_digit", 368 + 13, 0x5A, 380, "record 3 sender number"},
        FieldDamage{"sender_differs_from_record_1", 192 + 14, 0x56, 206, "record 2 sender"},
        FieldDamage{"month_13", 16 + 18, 0x31, 33, "record 1 time stamp"},
        FieldDamage{"minute_nibble_no_digit", 192 + 21, 0x3A, 209, "record 2 time stamp"},
        FieldDamage{"zone_too_far", 192 + 23, 0x07, 209, "record 2 time stamp"},
        FieldDamage{"record_3_moves_without_the_header", 368 + 22, 0x52, 14, "header time stamp"}),
    [](const auto& row) { return std::string(row.param.name); });

TEST(ReaderTest, ShortFileIsReadAsFarAsItGoes) {
    // The cut at 100 falls inside record 1's text, before the first picture byte, hence the empty
    // image. An empty file gives one problem, not one for each absent field.
    const auto m = pelmora::InspectStoredMessage(Written("", Counting()).substr(0, 100));
    ASSERT_FALSE(m.valid());
    EXPECT_EQ(m.problems[0].field, "file length");
    EXPECT_TRUE(m.image.empty());
    EXPECT_TRUE(pelmora::InspectStoredMessage("").problems.size() == 1);
}

TEST(ReaderTest, SwappedBcdDigits) {
    // The low nibble comes first, so 0x21 reads "12". The explicit length 3 is needed because the
    // bytes begin with a zero, which would end a C string.
    EXPECT_EQ(pelmora::SwappedBcdDigits(std::string_view("\x00\x50\x55", 3), 6), "000555");
    EXPECT_EQ(pelmora::SwappedBcdDigits("\x21\xF3", 3), "123");
    // A nibble above 9 within the digits asked for, or fewer bytes than the digits need, gives an
    // empty string and not a partial number.
    EXPECT_EQ(pelmora::SwappedBcdDigits("\x2A", 2), "");
    EXPECT_EQ(pelmora::SwappedBcdDigits("\x21", 4), "");
}

}  // namespace

TEST(ReaderTest, ConcatenationReferenceIsTheMessagesOwnAndTheSameInEveryRecord) {
    const std::string good = Written("", Counting());
    struct Case {
        const char* name;
        std::array<unsigned char, 3> references;
        std::vector<std::size_t> problemOffsets;
    };
    // In the second row records 2 and 3 still hold the template's 0xB4 and yet are the ones named,
    // at 226 and 402, because record 1 sets the value to match.
    const Case cases[] = {
        {"another reference in every record is a valid message", {7, 7, 7}, {}},
        {"record 1's reference is the one the others must repeat", {7, 0xB4, 0xB4}, {226, 402}},
        {"a record that differs is named at its reference", {0xB4, 0xB4, 9}, {402}},
    };
    for (const Case& c : cases) {
        std::string file = good;
        for (std::size_t k = 0; k < 3; ++k) {
            file[16 + 176 * k + 25 + 9] = static_cast<char>(c.references[k]);
        }
        const auto m = pelmora::InspectStoredMessage(file);
        std::vector<std::size_t> offsets;
        for (const auto& p : m.problems) {
            offsets.push_back(p.offset);
        }
        EXPECT_EQ(offsets, c.problemOffsets) << c.name;
        EXPECT_EQ(m.reference, c.references[0]) << c.name;
    }
}
