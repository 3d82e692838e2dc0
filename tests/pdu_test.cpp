// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include "core/Pdu.h"
#include "core/StoredMessage.h"

namespace {

using pelmora::Address;

pelmora::StoredFile Written() {
    pelmora::ImageRows image{};
    for (std::size_t i = 0; i < image.size(); ++i) {
        image[i] = static_cast<char>(i);
    }
    return pelmora::AssembleStoredMessage(pelmora::kTemplateBytes, pelmora::TextFieldFor("Hi"),
                                          image);
}

std::string Record(const pelmora::StoredFile& file, std::size_t k, std::size_t from,
                   std::size_t size) {
    return std::string(pelmora::View(file).substr(16 + 176 * (k - 1) + from, size));
}

// What leads each SUBMIT PDU, spelt out octet by octet for each way of addressing it.
struct HeadCase {
    const char* name;
    Address recipient;
    std::optional<Address> centre;
    std::string head;  // hexadecimal, up to and including TP-DCS
    friend void PrintTo(const HeadCase& c, std::ostream* os) { *os << c.name; }
};

class SubmitHeadTest : public ::testing::TestWithParam<HeadCase> {};

TEST_P(SubmitHeadTest, AddressesThenTheRecordsUserData) {
    const pelmora::StoredFile file = Written();
    const pelmora::PartPdus pdus =
        pelmora::SubmitPdus(file, GetParam().recipient, GetParam().centre);
    for (std::size_t k = 1; k <= 3; ++k) {
        const std::string& pdu = pdus[k - 1];
        const std::string hex = pelmora::HexOf(pdu);
        EXPECT_EQ(hex.substr(0, GetParam().head.size()), GetParam().head) << "part " << k;
        // UDL, user-data header and payload follow unchanged: 1 + 12 + 128 octets.
        EXPECT_EQ(pdu.substr(pdu.size() - 141), Record(file, k, 24, 141)) << "part " << k;
        EXPECT_EQ(pdu.size() * 2, GetParam().head.size() + std::size_t{141} * 2);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Heads, SubmitHeadTest,
    ::testing::Values(
        // 00: the phone's own centre; 41: SUBMIT with a header; 00: TP-MR; 0C 91: 12 digits,
        // international; 00 F5: PID and the records' 8-bit class-1 coding.
        HeadCase{"phones_own_centre",
                 {"441234567890", true},
                 std::nullopt,
                 "0041000C9144214365870900F5"},
        HeadCase{"odd_national_recipient",
                 {"0123", false},
                 std::nullopt,
                 "00410004811032"
                 "00F5"},
        HeadCase{"named_centre",
                 {"0123", false},
                 Address{"447700900123", true},
                 "07914477000910324100048110320"
                 "0F5"},
        HeadCase{
            "national_odd_centre", {"5", false}, Address{"123", false}, "038121F341000181F500F5"}),
    [](const auto& row) { return std::string(row.param.name); });

TEST(PduTest, AtCommandsCountTheTpduWithoutTheCentre) {
    const pelmora::PartPdus pdus =
        pelmora::SubmitPdus(Written(), {"441234567890", true}, Address{"447700900123", true});
    EXPECT_EQ(pelmora::TpduLength(pdus[0]), pdus[0].size() - 8);
    const std::string at = pelmora::AtCommandLines(pdus);
    // Every line ends in CR, as a modem reads a command line; the PDU keeps its Ctrl+Z.
    std::string expected = "AT+CMGF=0\r";
    for (const std::string& pdu : pdus) {
        expected +=
            "AT+CMGS=" + std::to_string(pdu.size() - 8) + "\r" + pelmora::HexOf(pdu) + "\x1A\r";
    }
    EXPECT_EQ(at, expected);
    EXPECT_EQ(pelmora::PduLines(pdus), pelmora::HexOf(pdus[0]) + "\n" + pelmora::HexOf(pdus[1]) +
                                           "\n" + pelmora::HexOf(pdus[2]) + "\n");
}

TEST(PduTest, DeliverPduIsTheRecordWithoutStatusAndFill) {
    const pelmora::StoredFile file = Written();
    for (std::size_t k = 1; k <= 3; ++k) {
        EXPECT_EQ(pelmora::DeliverPdu(file, k), Record(file, k, 1, 164));
    }
}

}  // namespace
