// SPDX-License-Identifier: GPL-3.0-or-later
// The parts a gateway takes, against the records they come from: each header with the new
// reference and nothing else changed, each payload the record's user data after its header.
#include <gtest/gtest.h>

#include "core/Layout.h"
#include "core/StoredMessage.h"
#include "core/phone/Gateway.h"

namespace {

using pelmora::StoredFile;

// Builds a stored message from a text and image rows, has OutgoingOf split it under a given
// reference, and compares the three resulting parts with the bytes of the stored records. Each
// table row carries a builder function, so the test makes the file itself and then reads the
// expected header and payload through RecordBytes.
StoredFile Latin1Message() {
    pelmora::ImageRows image{};
    for (std::size_t i = 0; i < image.size(); ++i) {
        // 7 is odd, so these values repeat only after 256 bytes, and a payload cut one byte early
        // or late no longer matches its record.
        image[i] = static_cast<char>(i * 7);
    }
    return pelmora::BuildStoredMessage(pelmora::TextFieldFor("Hello"), image);
}

StoredFile Ucs2Message() {
    pelmora::ImageRows image{};
    image.fill('\x55');
    return pelmora::BuildStoredMessage(pelmora::Ucs2Item(u"Привет", " /x"), image);
}

// k counts from 1, and from is relative to that record's start. The result is a copy, so the test
// can patch a header without touching the file.
std::string RecordBytes(const StoredFile& file, std::size_t k, std::size_t from, std::size_t size) {
    return std::string(pelmora::View(file).substr(pelmora::RecordOffset(k) + from, size));
}

struct OutgoingCase {
    const char* name;
    StoredFile (*file)();
    int reference;
    std::size_t lastPayload;  // the third part's payload, as its user-data length says
    friend void PrintTo(const OutgoingCase& c, std::ostream* os) { *os << c.name; }
};

class OutgoingTest : public ::testing::TestWithParam<OutgoingCase> {};

TEST_P(OutgoingTest, HeadersTakeTheReferencePayloadsTheRecordsUserData) {
    const StoredFile file = GetParam().file();
    const pelmora::phone::OutgoingMessage message =
        pelmora::phone::OutgoingOf(file, GetParam().reference);
    EXPECT_EQ(message.reference, GetParam().reference);
    ASSERT_EQ(message.parts.size(), 3U);
    for (std::size_t k = 1; k <= 3; ++k) {
        const pelmora::phone::OutgoingPart& part = message.parts[k - 1];
        std::string header = RecordBytes(file, k, pelmora::kRecordUserDataHeader, 12);
        ASSERT_EQ(static_cast<unsigned char>(header[9]), 180U) << "the template's reference";
        // The old reference at index 9 is checked before it is overwritten; comparing all 12 bytes
        // afterwards shows that no other header byte changed.
        header[9] = static_cast<char>(GetParam().reference);
        EXPECT_EQ(part.header, header) << "part " << k;
        // Only the third part may be short: 281 bytes leave 281 - 2 * 128 = 25 for it.
        const std::size_t size = k < 3 ? pelmora::kPayloadSize : GetParam().lastPayload;
        EXPECT_EQ(part.payload, RecordBytes(file, k, pelmora::kRecordPayload, size))
            << "part " << k;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Messages, OutgoingTest,
    ::testing::Values(OutgoingCase{"latin1_full_parts", Latin1Message, 7, 128},
                      OutgoingCase{"reference_zero", Latin1Message, 0, 128},
                      OutgoingCase{"reference_255", Latin1Message, 255, 128},
                      // 1 + 3 + 2 * 9 + 3 + 256 = 281 bytes: the third part carries 25.
                      OutgoingCase{"ucs2_short_last_part", Ucs2Message, 42, 25}),
    [](const ::testing::TestParamInfo<OutgoingCase>& row) { return std::string(row.param.name); });

}  // namespace
