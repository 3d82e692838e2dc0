// SPDX-License-Identifier: GPL-3.0-or-later
#include <filesystem>

#include "CoreTest.h"
#include "core/Layout.h"
#include "core/StoredMessage.h"
#include "core/StoredMessageReader.h"

namespace {

using pelmora::RecordOffset;

// Runs a bitmap through Module1 and compares the written .smi file with bytes spelled out by hand.
// The order is load a picture, optionally set the text, then call ConvertToSmo, which writes into
// the fixture's folder and reports through its platform. Picture and text are state kept in
// Module1 between calls, which lets a test convert twice with one thing changed. The last tests
// call the file-name and template-list functions directly. Bytes makes the expected strings from
// integers, so zeros and values above 127 can be written plainly.
std::string Bytes(std::initializer_list<int> values) {
    std::string out;
    for (const int v : values) {
        out.push_back(static_cast<char>(v));
    }
    return out;
}

// The build's service-centre number as it must appear: 07 91, then swapped-nibble BCD.
std::string ServiceCentreField() {
    std::string digits = PELMORA_SERVICE_CENTRE;
    // An odd count is filled with F: "123" becomes "123F" and then 0x21 0xF3. The leading 07
    // counts the type byte and six digit bytes, so the build's number must have 11 or 12 digits.
    if (digits.size() % 2 != 0) {
        digits += 'F';
    }
    std::string out = Bytes({0x07, 0x91});
    for (std::size_t i = 0; i < digits.size(); i += 2) {
        const int low = digits[i] - '0';
        // F needs its own case, because 'F' - '0' is 22 and not 15.
        const int high = digits[i + 1] == 'F' ? 15 : digits[i + 1] - '0';
        out.push_back(static_cast<char>(high * 16 + low));
    }
    return out;
}

class StoredMessageTest : public fixture::CoreTest {
protected:
    // Loads a picture whose 252 bytes are 0, 1, 2, ... and converts it.
    std::string Convert() {
        std::string block;
        // The block has 28 rows of 12 bytes: 9 for the 72 pixels and 3 of padding, set to 0xEE
        // here. Byte 12 starts row 1 and gets 9; byte 332 ends the last row's pixels and gets 27 *
        // 9 + 8 = 251. Padding that was kept would shift all the rows after it.
        for (int i = 0; i < 336; ++i) {
            block.push_back(static_cast<char>(i % 12 < 9 ? (i / 12) * 9 + i % 12 : 0xEE));
        }
        // EXPECT and not ASSERT, which returns without a value and so does not compile in a
        // function returning a string.
        EXPECT_TRUE(Module1::LoadBitmap(Bmp("counting.bmp", block).string()));
        Module1::ConvertToSmo();
        return fixture::ReadFile(dir.path() / "24.04.2003-14.33.24-out.smi");
    }
};

// The length of bytes also decides how much of the file is compared.
struct Field {
    std::string name;
    std::size_t offset;
    std::string bytes;
};

std::vector<Field> FixedFields() {
    // The lengths add up. 0x0079 is the 121-byte text, and 0x0100 is 256, for the 4-byte OTA
    // header and 252 picture bytes. 0x48 by 0x1C is 72 by 28 pixels, which is 252 bytes at one bit
    // each.
    std::vector<Field> fields = {
        {"header constant", 0, Bytes({0x0B, 0x0B, 0x01, 0x0B, 0x00, 0x03, 0x03, 0x00, 0x01})},
        {"header time stamp", 9, Bytes({0x30, 0x40, 0x42, 0x41, 0x33, 0x42, 0x61})},
        {"record 1 payload: version, text item head", RecordOffset(1) + 37,
         Bytes({0x30, 0x00, 0x00, 0x79})},
        {"record 1 bitmap item head", 178, Bytes({0x02, 0x01, 0x00})},
        {"record 2 OTA bitmap header", RecordOffset(2) + 37, Bytes({0x00, 0x48, 0x1C, 0x01})},
    };
    // Nibble-swapped 22, 23 and 24; the header's time stamp repeats the third.
    const int seconds[] = {0x22, 0x32, 0x42};
    // RecordOffset counts records from 1, hence seconds[k - 1]. The user-data length 0x8C is 140:
    // a 12-byte header and 128 bytes of payload. The 11 fill bytes from r + 165 complete the
    // record's 176.
    for (std::size_t k = 1; k <= 3; ++k) {
        const std::size_t r = RecordOffset(k);
        const std::string n = "record " + std::to_string(k) + " ";
        const std::vector<Field> record = {
            {n + "status", r, Bytes({0x01})},
            {n + "service centre", r + 1, ServiceCentreField()},
            {n + "first octet", r + 9, Bytes({0x60})},
            {n + "sender", r + 10, Bytes({0x06, 0xA1, 0x00, 0x50, 0x55})},
            {n + "PID and DCS", r + 15, Bytes({0x00, 0xF5})},
            {n + "time stamp", r + 17, Bytes({0x30, 0x40, 0x42, 0x41, 0x33, seconds[k - 1], 0x61})},
            {n + "user-data length", r + 24, Bytes({0x8C})},
            {n + "user-data header", r + 25,
             Bytes({0x0B, 0x05, 0x04, 0x15, 0x8A, 0x00, 0x00, 0x00, 0x03, 0xB4, 0x03,
                    static_cast<int>(k)})},
            {n + "fill", r + 165, std::string(11, '\xFF')},
        };
        fields.insert(fields.end(), record.begin(), record.end());
    }
    return fields;
}

TEST_F(StoredMessageTest, EveryFixedFieldHoldsItsBytes) {
    const std::string file = Convert();
    // Must stop the test on a wrong size, since substr throws when a field starts beyond the end.
    ASSERT_EQ(file.size(), 544U);
    for (const Field& field : FixedFields()) {
        EXPECT_EQ(file.substr(field.offset, field.bytes.size()), field.bytes) << field.name;
    }
}

TEST_F(StoredMessageTest, PictureFillsBothStretchesInOrder) {
    const std::string file = Convert();
    // Record 2's payload starts at 229 with the 4-byte OTA header, leaving 124 bytes for the
    // picture. The remaining 128 take the whole payload of record 3.
    EXPECT_EQ(file.substr(233, 124), Module1::ImageData.substr(0, 124));
    EXPECT_EQ(file.substr(405, 128), Module1::ImageData.substr(124, 128));
    EXPECT_EQ(static_cast<unsigned char>(file[233 + 9]), 9U);  // second row's first byte
}

TEST_F(StoredMessageTest, FixedStretchesAreTheSameWhateverTextAndPicture) {
    // Read before the second conversion, which writes to the same file name.
    const std::string first = Convert();
    Module1::SetSmsText("something else entirely");
    Module1::SwapColor();
    Module1::ConvertToSmo();
    const std::string second = fixture::ReadFile(dir.path() / "24.04.2003-14.33.24-out.smi");
    // These four stretches are what remains around the text (57 to 177) and the picture (233 to
    // 356 and 405 to 532): 171 fixed bytes and 373 variable ones make 544.
    for (const auto& [from, size] :
         {std::pair<std::size_t, std::size_t>{0, 57}, {178, 55}, {357, 48}, {533, 11}}) {
        EXPECT_EQ(first.substr(from, size), second.substr(from, size)) << "stretch at " << from;
    }
    // Shows that the new text and picture did reach the file; without it, a second conversion that
    // wrote nothing would pass.
    EXPECT_NE(first, second);
}

struct TextCase {
    const char* name;
    std::optional<std::string> typed;  // nullopt: never assigned
    std::string field;                 // the 121 bytes expected at offset 57
    friend void PrintTo(const TextCase& c, std::ostream* os) { *os << c.name; }
};

// StoredMessageTest is not a parameterised fixture, so the parameter interface is added as a
// second base to provide GetParam.
class TextStretchTest : public StoredMessageTest, public ::testing::WithParamInterface<TextCase> {};

TEST_P(TextStretchTest, TextItemHolds121Bytes) {
    // The text has to be set before Convert writes the file. Leaving it unset is a case of its
    // own: the field is then all zeros, with neither signature nor spaces.
    if (GetParam().typed) {
        Module1::SetSmsText(*GetParam().typed);
    }
    const std::string file = Convert();
    EXPECT_EQ(file.substr(57, 121), GetParam().field);
    EXPECT_EQ(file.substr(55, 2), Bytes({0x00, 0x79}));  // declared length never changes
}

const std::string kSuffix = Module1::SignatureSuffix;

// Text, 22-byte signature and spaces must total 121: 10 + 22 + 89, or 99 + 22 with no room left.
// Lengths count stored bytes, so "a\nb" takes 4 with its CR LF, and the two UTF-8 bytes of the
// accented letter become one.
INSTANTIATE_TEST_SUITE_P(
    Texts, TextStretchTest,
    ::testing::Values(
        TextCase{"never_assigned", std::nullopt, std::string(121, '\0')},
        TextCase{"ten_characters", "Hello Anna", "Hello Anna" + kSuffix + std::string(89, ' ')},
        TextCase{"ninety_nine_fill_it", std::string(99, 'z'), std::string(99, 'z') + kSuffix},
        TextCase{"line_break_is_cr_lf", "a\nb", "a\r\nb" + kSuffix + std::string(95, ' ')},
        TextCase{"latin1_letter_is_one_byte", "caf\xC3\xA9",
                 "caf\xE9" + kSuffix + std::string(95, ' ')}),
    [](const auto& row) { return std::string(row.param.name); });

// A text beyond ISO-8859-1 goes into the Unicode item; once it fits again, the Latin-1 bytes
// are those of any other text.
TEST_F(StoredMessageTest, TextBeyondLatin1WritesTheUnicodeItemAndBack) {
    Module1::SetSmsText("\xE2\x82\xAC 5");
    const pelmora::Inspection m = pelmora::InspectStoredMessage(Convert());
    ASSERT_TRUE(m.valid());
    EXPECT_TRUE(m.ucs2);
    std::u16string expected = u"\u20AC 5";
    // Widening by a cast gives the right code unit only for characters below 0x80, so the
    // signature must stay within ASCII for this comparison.
    for (const char c : kSuffix) {
        expected += static_cast<char16_t>(c);
    }
    EXPECT_EQ(m.ucs2Text, expected);
    Module1::SetSmsText("5");
    // The text is 1 + 22 + 98 bytes again, so nothing of the Unicode item may linger from the
    // conversion before.
    EXPECT_EQ(Convert().substr(57, 121), "5" + kSuffix + std::string(98, ' '));
}

TEST_F(StoredMessageTest, SignatureIsSpaceSlashAndTwentyCharacterDomain) {
    const std::string suffix = Module1::SignatureSuffix;
    // The other expectations rest on this length: 121 - 22 leaves the 99 characters a Latin-1 text
    // may have.
    ASSERT_EQ(suffix.size(), 22U);
    EXPECT_EQ(suffix.substr(0, 2), " /");
}

TEST_F(StoredMessageTest, ReportsTheFileNameAfterWriting) {
    Convert();
    EXPECT_EQ(platform.messages,
              std::vector<std::string>{"Converted to < 24.04.2003-14.33.24-out.smi >. Load to "
                                       "phone now and send as sms."});
    // Compares the whole folder listing, so a leftover temporary file would fail the test.
    EXPECT_EQ(dir.Names(),
              (std::vector<std::string>{"24.04.2003-14.33.24-out.smi", "counting.bmp"}));
}

TEST_F(StoredMessageTest, SameSecondReplacesTheEarlierFile) {
    Convert();
    // Inverting the picture makes the second file differ from the first, so a match below proves
    // that the file was replaced.
    Module1::SwapColor();
    Module1::ConvertToSmo();
    EXPECT_EQ(fixture::ReadFile(dir.path() / "24.04.2003-14.33.24-out.smi").substr(233, 124),
              Module1::ImageData.substr(0, 124));
    EXPECT_EQ(dir.Names().size(), 2U);
}

TEST_F(StoredMessageTest, NoPictureWritesNothing) {
    Module1::ConvertToSmo();
    EXPECT_EQ(platform.messages, std::vector<std::string>{"open bmp to convert"});
    EXPECT_TRUE(dir.Names().empty());
}

TEST_F(StoredMessageTest, FolderInTheWayIsReportedAndNothingIsLeft) {
    // A folder takes the exact output name before the conversion, which makes the write fail.
    // Afterwards the listing must show only that folder and the bitmap, and the loaded picture
    // must be unchanged.
    std::filesystem::create_directory(dir.path() / "24.04.2003-14.33.24-out.smi");
    ASSERT_TRUE(Module1::LoadBitmap(Bmp("p.bmp", std::string(336, '\0')).string()));
    const std::string picture = Module1::ImageData;
    Module1::ConvertToSmo();
    ASSERT_EQ(platform.messages.size(), 1U);
    EXPECT_EQ(platform.messages[0],
              "Cannot write \"24.04.2003-14.33.24-out.smi\": a folder of that name is in the "
              "way.");
    EXPECT_EQ(dir.Names(), (std::vector<std::string>{"24.04.2003-14.33.24-out.smi", "p.bmp"}));
    EXPECT_EQ(Module1::ImageData, picture);
}

TEST_F(StoredMessageTest, DateAndTimeCharactersAreReplacedInTheName) {
    // Slashes would split the name into folders, and Windows allows no colons in file names.
    // Digits are kept as given: 9:05:00 gets no leading zero.
    EXPECT_EQ(pelmora::OutputFileName("24/04/2003", "14:33:24"), "24.04.2003-14.33.24-out.smi");
    EXPECT_EQ(pelmora::OutputFileName("1/2/2003", "9:05:00"), "1.2.2003-9.05.00-out.smi");
}

TEST(TemplateListTest, BuiltInListHolds544Values) {
    const auto bytes = pelmora::TemplateFromList(pelmora::kTemplateList);
    ASSERT_TRUE(bytes.has_value());
    EXPECT_EQ(*bytes, pelmora::kTemplateBytes);
}

TEST(TemplateListTest, MalformedListsAreRefused) {
    std::string good;
    for (int i = 0; i < 544; ++i) {
        good += (i ? "," : "") + std::to_string(i % 256);
    }
    // The unaltered list has to be accepted first; only then does a refusal below follow from the
    // one change made to it.
    ASSERT_TRUE(pelmora::TemplateFromList(good));
    for (const auto& [name, list] : std::vector<std::pair<std::string, std::string>>{
             {"one value short", good.substr(0, good.rfind(','))},
             {"one value more", good + ",1"},
             {"trailing comma", good + ","},
             {"value over 255", "256" + good.substr(good.find(','))},
             {"a blank", " " + good},
             {"empty", ""}}) {
        EXPECT_FALSE(pelmora::TemplateFromList(list)) << name;
    }
}

}  // namespace
