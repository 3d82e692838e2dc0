// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include "core/MessageFields.h"
#include "core/StoredMessage.h"
#include "core/StoredMessageReader.h"

namespace {

using pelmora::Address;
using pelmora::StoredFile;
using pelmora::TimeStamp;

std::string Bytes(std::initializer_list<int> values) {
    std::string out;
    for (const int v : values) {
        out.push_back(static_cast<char>(v));
    }
    return out;
}

StoredFile Template() {
    return pelmora::kTemplateBytes;
}

std::string At(const StoredFile& file, std::size_t offset, std::size_t size) {
    return std::string(pelmora::View(file).substr(offset, size));
}

constexpr std::size_t kRecords[] = {16, 192, 368};

TEST(MessageFieldsTest, DefaultsWriteTheTemplateBytesUnchanged) {
    StoredFile file = Template();
    pelmora::ApplyFields(file, pelmora::DefaultFields());
    EXPECT_EQ(file, Template());
    EXPECT_EQ(pelmora::DefaultFields().signatureSuffix, pelmora::kSignatureSuffix);
}

// Each row: fields other than the defaults, and the bytes every record (and the header, for
// the time stamps) must then hold, worked out by hand from the field's coding.
struct FieldCase {
    const char* name;
    pelmora::MessageFields fields;
    std::size_t recordOffset;
    std::array<std::string, 3> expected;  // per record
    friend void PrintTo(const FieldCase& c, std::ostream* os) { *os << c.name; }
};

pelmora::MessageFields With(void (*change)(pelmora::MessageFields&)) {
    pelmora::MessageFields f = pelmora::DefaultFields();
    change(f);
    return f;
}

class FieldBytesTest : public ::testing::TestWithParam<FieldCase> {};

TEST_P(FieldBytesTest, EveryRecordHoldsTheField) {
    StoredFile file = Template();
    pelmora::ApplyFields(file, GetParam().fields);
    for (std::size_t k = 0; k < 3; ++k) {
        const std::string& bytes = GetParam().expected[k];
        EXPECT_EQ(At(file, kRecords[k] + GetParam().recordOffset, bytes.size()), bytes)
            << "record " << k + 1;
    }
    if (GetParam().recordOffset == 17) {
        EXPECT_EQ(At(file, 9, 7), GetParam().expected[2]) << "the header repeats record 3";
    }
    // Nothing outside the fields moves.
    StoredFile back = file;
    pelmora::ApplyFields(back, pelmora::DefaultFields());
    EXPECT_EQ(back, Template());
    EXPECT_TRUE(pelmora::InspectStoredMessage(pelmora::View(file)).valid());
}

INSTANTIATE_TEST_SUITE_P(
    Fields, FieldBytesTest,
    ::testing::Values(
        FieldCase{"twelve_digit_centre",
                  With([](auto& f) { f.serviceCentre = "447700900123"; }),
                  3,
                  {Bytes({0x44, 0x77, 0x00, 0x09, 0x10, 0x32}),
                   Bytes({0x44, 0x77, 0x00, 0x09, 0x10, 0x32}),
                   Bytes({0x44, 0x77, 0x00, 0x09, 0x10, 0x32})}},
        FieldCase{"eleven_digit_centre_ends_in_f",
                  With([](auto& f) { f.serviceCentre = "12345678901"; }),
                  3,
                  {Bytes({0x21, 0x43, 0x65, 0x87, 0x09, 0xF1}),
                   Bytes({0x21, 0x43, 0x65, 0x87, 0x09, 0xF1}),
                   Bytes({0x21, 0x43, 0x65, 0x87, 0x09, 0xF1})}},
        FieldCase{"international_five_digit_sender",
                  With([](auto& f) {
                      f.sender = {"12345", true};
                  }),
                  10,
                  {Bytes({0x05, 0x91, 0x21, 0x43, 0xF5}), Bytes({0x05, 0x91, 0x21, 0x43, 0xF5}),
                   Bytes({0x05, 0x91, 0x21, 0x43, 0xF5})}},
        FieldCase{"national_six_digit_sender",
                  With([](auto& f) {
                      f.sender = {"987654", false};
                  }),
                  10,
                  {Bytes({0x06, 0xA1, 0x89, 0x67, 0x45}), Bytes({0x06, 0xA1, 0x89, 0x67, 0x45}),
                   Bytes({0x06, 0xA1, 0x89, 0x67, 0x45})}},
        FieldCase{"seconds_roll_over_into_a_new_year",
                  With([](auto& f) { f.firstTime = {2003, 12, 31, 23, 59, 59, 16}; }),
                  17,
                  {Bytes({0x30, 0x21, 0x13, 0x32, 0x95, 0x95, 0x61}),
                   Bytes({0x40, 0x10, 0x10, 0x00, 0x00, 0x00, 0x61}),
                   Bytes({0x40, 0x10, 0x10, 0x00, 0x00, 0x10, 0x61})}},
        FieldCase{"leap_day_west_of_gmt",
                  With([](auto& f) { f.firstTime = {2024, 2, 28, 23, 59, 58, -22}; }),
                  17,
                  {Bytes({0x42, 0x20, 0x82, 0x32, 0x95, 0x85, 0x2A}),
                   Bytes({0x42, 0x20, 0x82, 0x32, 0x95, 0x95, 0x2A}),
                   Bytes({0x42, 0x20, 0x92, 0x00, 0x00, 0x00, 0x2A})}},
        FieldCase{"gmt",
                  With([](auto& f) { f.firstTime = {2010, 6, 1, 8, 0, 0, 0}; }),
                  17,
                  {Bytes({0x01, 0x60, 0x10, 0x80, 0x00, 0x00, 0x00}),
                   Bytes({0x01, 0x60, 0x10, 0x80, 0x00, 0x10, 0x00}),
                   Bytes({0x01, 0x60, 0x10, 0x80, 0x00, 0x20, 0x00})}}),
    [](const auto& row) { return std::string(row.param.name); });

struct NumberCase {
    const char* name;
    std::string text;
    std::size_t minDigits, maxDigits;
    std::optional<Address> expected;  // nullopt: refused
    std::string words;                // in the refusal
    friend void PrintTo(const NumberCase& c, std::ostream* os) { *os << c.name; }
};

class NumberTest : public ::testing::TestWithParam<NumberCase> {};

TEST_P(NumberTest, DigitsAndOneLeadingPlusOnly) {
    const NumberCase& c = GetParam();
    const auto parsed = pelmora::ParseNumber(c.text, "the number", c.minDigits, c.maxDigits);
    ASSERT_EQ(parsed.ok(), c.expected.has_value()) << pelmora::Describe(parsed.failure());
    if (parsed) {
        EXPECT_EQ(parsed.value(), *c.expected);
    } else {
        EXPECT_NE(pelmora::Describe(parsed.failure()).find(c.words), std::string::npos)
            << pelmora::Describe(parsed.failure());
        EXPECT_NE(pelmora::Describe(parsed.failure()).find("\"" + c.text + "\""),
                  std::string::npos);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Numbers, NumberTest,
    ::testing::Values(
        NumberCase{"national", "000555", 5, 6, Address{"000555", false}, ""},
        NumberCase{"international", "+12345", 5, 6, Address{"12345", true}, ""},
        NumberCase{"too_short", "1234", 5, 6, std::nullopt, "has 4 digits; its field holds 5 or 6"},
        NumberCase{"too_long", "+1234567", 5, 6, std::nullopt, "has 7 digits"},
        NumberCase{"range_named", "123", 11, 12, std::nullopt, "holds 11 or 12"},
        NumberCase{"twenty_digits", std::string(20, '9'), 1, 20,
                   Address{std::string(20, '9'), false}, ""},
        NumberCase{"twenty_one_digits", std::string(21, '9'), 1, 20, std::nullopt, "1 to 20"},
        NumberCase{"letters", "12ab5", 1, 20, std::nullopt, "not a phone number"},
        NumberCase{"plus_alone", "+", 1, 20, std::nullopt, "not a phone number"},
        NumberCase{"two_pluses", "++123", 1, 20, std::nullopt, "not a phone number"},
        NumberCase{"plus_inside", "12+3", 1, 20, std::nullopt, "not a phone number"},
        NumberCase{"blank", "12 34", 1, 20, std::nullopt, "not a phone number"},
        NumberCase{"empty", "", 1, 20, std::nullopt, "not a phone number"}),
    [](const auto& row) { return std::string(row.param.name); });

TEST(MessageFieldsTest, StoredServiceCentreIsInternationalWithOrWithoutPlus) {
    EXPECT_EQ(pelmora::ParseStoredServiceCentre("+447700900123").value(), "447700900123");
    EXPECT_EQ(pelmora::ParseStoredServiceCentre("447700900123").value(), "447700900123");
    EXPECT_FALSE(pelmora::ParseStoredServiceCentre("4477009001"));
}

struct TimeCase {
    const char* name;
    std::string text;
    std::optional<TimeStamp> expected;  // nullopt: refused
    bool zoneGiven;
    std::string words;
    friend void PrintTo(const TimeCase& c, std::ostream* os) { *os << c.name; }
};

class TimeTextTest : public ::testing::TestWithParam<TimeCase> {};

TEST_P(TimeTextTest, ParsesOrSaysWhy) {
    const TimeCase& c = GetParam();
    const auto parsed = pelmora::ParseTimeText(c.text);
    ASSERT_EQ(parsed.ok(), c.expected.has_value());
    if (parsed) {
        EXPECT_EQ(parsed.value().stamp, *c.expected);
        EXPECT_EQ(parsed.value().zoneGiven, c.zoneGiven);
    } else {
        EXPECT_NE(pelmora::Describe(parsed.failure()).find(c.words), std::string::npos)
            << pelmora::Describe(parsed.failure());
    }
}

INSTANTIATE_TEST_SUITE_P(
    Times, TimeTextTest,
    ::testing::Values(
        TimeCase{"the_default", "2003-04-24T14:33:22+04:00", TimeStamp{2003, 4, 24, 14, 33, 22, 16},
                 true, ""},
        TimeCase{"local", "2003-04-24T14:33:22", TimeStamp{2003, 4, 24, 14, 33, 22, 0}, false, ""},
        TimeCase{"gmt", "2010-01-01T00:00:00Z", TimeStamp{2010, 1, 1, 0, 0, 0, 0}, true, ""},
        TimeCase{"west_half_hour", "2010-01-01T00:00:00-03:30", TimeStamp{2010, 1, 1, 0, 0, 0, -14},
                 true, ""},
        TimeCase{"nepal", "2010-01-01T00:00:00+05:45", TimeStamp{2010, 1, 1, 0, 0, 0, 23}, true,
                 ""},
        TimeCase{"leap_day", "2024-02-29T12:00:00Z", TimeStamp{2024, 2, 29, 12, 0, 0, 0}, true, ""},
        TimeCase{"no_leap_day", "2023-02-29T12:00:00Z", std::nullopt, false, "not a real date"},
        TimeCase{"month_13", "2003-13-01T00:00:00", std::nullopt, false, "not a real date"},
        TimeCase{"hour_24", "2003-01-01T24:00:00", std::nullopt, false, "not a real date"},
        TimeCase{"last_century", "1999-12-31T23:59:59", std::nullopt, false, "2000 to 2099"},
        TimeCase{"no_room_for_record_3", "2099-12-31T23:59:58Z", std::nullopt, false,
                 "before 2100"},
        TimeCase{"zone_off_the_quarter", "2003-04-24T14:33:22+04:07", std::nullopt, false,
                 "quarter hours"},
        TimeCase{"zone_too_far", "2003-04-24T14:33:22+15:00", std::nullopt, false, "14 hours"},
        TimeCase{"blank_for_t", "2003-04-24 14:33:22", std::nullopt, false, "YYYY-MM-DDTHH:MM:SS"},
        TimeCase{"no_seconds", "2003-04-24T14:33", std::nullopt, false, "YYYY-MM-DDTHH:MM:SS"},
        TimeCase{"trailing_words", "2003-04-24T14:33:22 local", std::nullopt, false,
                 "YYYY-MM-DDTHH:MM:SS"},
        TimeCase{"letters", "yesterday", std::nullopt, false, "YYYY-MM-DDTHH:MM:SS"}),
    [](const auto& row) { return std::string(row.param.name); });

TEST(MessageFieldsTest, TimeStampOctetsRoundTrip) {
    for (const TimeStamp& t :
         {TimeStamp{2003, 4, 24, 14, 33, 22, 16}, TimeStamp{2099, 12, 31, 23, 59, 59, -48},
          TimeStamp{2000, 1, 1, 0, 0, 0, 0}, TimeStamp{2040, 7, 9, 5, 6, 7, 56}}) {
        const auto octets = pelmora::TimeStampOctets(t);
        EXPECT_EQ(pelmora::DecodeTimeStamp(std::string_view(octets.data(), 7)), t)
            << pelmora::TimeStampText(t);
    }
    EXPECT_EQ(pelmora::TimeStampText({2003, 4, 24, 14, 33, 22, 16}), "2003-04-24 14:33:22 +04:00");
    EXPECT_EQ(pelmora::TimeStampText({2003, 4, 24, 14, 33, 22, -22}), "2003-04-24 14:33:22 -05:30");
    EXPECT_FALSE(pelmora::DecodeTimeStamp(Bytes({0x30, 0x31, 0x42, 0x41, 0x33, 0x22, 0x61})));
    EXPECT_FALSE(pelmora::DecodeTimeStamp(Bytes({0x30, 0x40, 0x42, 0x41, 0x3A, 0x22, 0x61})));
}

TEST(MessageFieldsTest, SignatureTakesASpaceAndLeavesTheRestToTheText) {
    EXPECT_EQ(pelmora::SignatureSuffixFor("/pics.pelmora.example").value(),
              pelmora::kSignatureSuffix);
    EXPECT_EQ(pelmora::TextLimit(pelmora::kSignatureSuffix), 99U);
    EXPECT_EQ(pelmora::TextLimit(""), 121U);
    EXPECT_EQ(pelmora::TextLimit(pelmora::SignatureSuffixFor(std::string(120, 's')).value()), 0U);
    EXPECT_FALSE(pelmora::SignatureSuffixFor(std::string(121, 's')));
    EXPECT_FALSE(pelmora::SignatureSuffixFor(""));
    EXPECT_FALSE(pelmora::SignatureSuffixFor("two\r\nlines"));
    EXPECT_TRUE(pelmora::SignatureSuffixFor("caf\xE9"));
}

TEST(MessageFieldsTest, FieldsReadBackFromTheFile) {
    StoredFile file = Template();
    pelmora::MessageFields fields = pelmora::DefaultFields();
    fields.serviceCentre = "447700900123";
    fields.sender = {"12345", true};
    fields.firstTime = {2011, 11, 11, 11, 11, 11, -20};
    pelmora::ApplyFields(file, fields);
    EXPECT_EQ(pelmora::ServiceCentreOf(file), "447700900123");
    EXPECT_EQ(pelmora::SenderOf(file), fields.sender);
    EXPECT_EQ(pelmora::RecordTimeOf(file, 1), fields.firstTime);
    EXPECT_EQ(pelmora::RecordTimeOf(file, 3), (TimeStamp{2011, 11, 11, 11, 11, 13, -20}));
    const auto m = pelmora::InspectStoredMessage(pelmora::View(file));
    EXPECT_TRUE(m.valid());
    EXPECT_EQ(m.serviceCentre, "+447700900123");
    EXPECT_EQ(m.sender, "+12345");
    EXPECT_EQ(m.headerTime, "2011-11-11 11:11:13 -05:00");
}

// The builder every caller uses: the template's file with no field set, and each set field
// on top of it, nothing else moved.
TEST(MessageFieldsTest, BuilderIsTheAssemblyWithTheSetFieldsOnly) {
    pelmora::ImageRows picture{};
    picture.fill('\x5A');
    const pelmora::TextField text = pelmora::TextFieldFor("Hi");
    EXPECT_EQ(pelmora::BuildStoredMessage(text, picture),
              pelmora::AssembleStoredMessage(pelmora::kTemplateBytes, text, picture));
    pelmora::MessageFields fields;
    fields.sender = Address{"12345", true};
    StoredFile expected = pelmora::AssembleStoredMessage(pelmora::kTemplateBytes, text, picture);
    pelmora::SetSender(expected, *fields.sender);
    EXPECT_EQ(pelmora::BuildStoredMessage(text, picture, fields), expected);
    EXPECT_EQ(pelmora::TextFieldFor("Hi", fields), text) << "an unset signature is the build's";
    fields.signatureSuffix = "";
    EXPECT_EQ(pelmora::View(pelmora::TextFieldFor("Hi", fields)), "Hi" + std::string(119, ' '));
}

struct RecognitionCase {
    const char* name;
    std::string pathOrBytes;
    bool expected;
    friend void PrintTo(const RecognitionCase& c, std::ostream* os) { *os << c.name; }
};

class StoredNameTest : public ::testing::TestWithParam<RecognitionCase> {};

TEST_P(StoredNameTest, EndingDecides) {
    EXPECT_EQ(pelmora::IsStoredMessageName(GetParam().pathOrBytes), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Names, StoredNameTest,
                         ::testing::Values(RecognitionCase{"lower_case", "a/b.smi", true},
                                           RecognitionCase{"upper_case", "B.SMI", true},
                                           RecognitionCase{"ending_alone", ".smi", true},
                                           RecognitionCase{"shorter_than_the_ending", "smi", false},
                                           RecognitionCase{"another_ending", "a.bmp", false},
                                           RecognitionCase{"ending_inside", "a.smi.bmp", false}),
                         [](const auto& row) { return std::string(row.param.name); });

class StoredBytesTest : public ::testing::TestWithParam<RecognitionCase> {};

TEST_P(StoredBytesTest, HeaderDecides) {
    EXPECT_EQ(pelmora::StartsAsStoredMessage(GetParam().pathOrBytes), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Bytes, StoredBytesTest,
    ::testing::Values(RecognitionCase{"whole_template",
                                      std::string(pelmora::View(pelmora::kTemplateBytes)), true},
                      RecognitionCase{"header_constant_alone",
                                      Bytes({0x0B, 0x0B, 0x01, 0x0B, 0x00, 0x03, 0x03, 0x00, 0x01}),
                                      true},
                      RecognitionCase{"header_cut_short", Bytes({0x0B, 0x0B, 0x01, 0x0B}), false},
                      RecognitionCase{"one_byte_changed",
                                      Bytes({0x0B, 0x0B, 0x01, 0x0B, 0x00, 0x03, 0x03, 0x00, 0x02}),
                                      false},
                      RecognitionCase{"a_bmp", "BM" + std::string(396, '\0'), false},
                      RecognitionCase{"raw_rows", std::string(336, '\0'), false}),
    [](const auto& row) { return std::string(row.param.name); });

}  // namespace
