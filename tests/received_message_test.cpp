// SPDX-License-Identifier: GPL-3.0-or-later
// What fetch makes of the parts a phone gives back: the file that went in, or a refusal that
// says why the message does not fit a stored one.
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/ReceivedMessage.h"
#include "core/StoredMessage.h"

namespace {

// Takes a stored file apart into the parts a phone would return, alters them and checks that
// StoredFileOf rebuilds the file or refuses with a place and a reason. Stored assembles the file
// and PartsOf cuts it up at these three record starts: the 12-byte user-data header at r + 25 and
// the 128-byte payload at r + 37. Further tests give raw headers to ConcatenationOf and
// IsPictureMessageHeader, and remove parts to see what Missing lists.
constexpr std::size_t kRecords[] = {16, 192, 368};

// Since 7 and 256 share no factor, the 252 low bytes of i * 7 are all different, and unlike a
// plain count they do not equal their own position: i = 37 gives 259, stored as 3.
std::string Picture() {
    std::string image;
    for (int i = 0; i < 252; ++i) {
        image.push_back(static_cast<char>(i * 7));
    }
    return image;
}

std::string Stored() {
    return std::string(pelmora::View(
        pelmora::AssembleStoredMessage(pelmora::kTemplateBytes, pelmora::TextFieldFor("Hi there"),
                                       pelmora::FirstBytes<pelmora::kImageSize>(Picture()))));
}

// The parts as a phone that keeps every field gives them, read from the file's literal offsets.
pelmora::ReceivedMessage PartsOf(const std::string& file) {
    // Service centre, sender and times are written out here and not decoded from the file. They
    // must equal what the template holds, or the byte-for-byte test fails.
    pelmora::ReceivedMessage m;
    // The cast keeps 0xB4 at 180; where char is signed it would otherwise become -76.
    m.reference = static_cast<unsigned char>(file[16 + 25 + 9]);
    m.parts = 3;
    for (int k = 0; k < 3; ++k) {
        const std::size_t r = kRecords[k];
        pelmora::ReceivedPart p;
        p.number = k + 1;
        p.serviceCentre = std::string("+") + PELMORA_SERVICE_CENTRE;
        p.sender = "000555";
        // The seconds run 22, 23, 24 over the three parts. The last value is the zone in quarter
        // hours: 16 is +04:00.
        p.time = pelmora::TimeStamp{2003, 4, 24, 14, 33, 22 + k, 16};
        p.eightBit = true;
        p.messageClass = 1;
        p.userDataHeader = file.substr(r + 25, 12);
        p.payload = file.substr(r + 37, 128);
        m.found.push_back(p);
    }
    return m;
}

TEST(ReceivedMessageTest, PartsThatKeepEveryFieldGiveBackTheFileByteForByte) {
    const std::string file = Stored();
    const auto made = pelmora::StoredFileOf(PartsOf(file), "phone");
    ASSERT_TRUE(made) << made.failure().detail;
    EXPECT_EQ(std::string(pelmora::View(made.value())), file);
}

TEST(ReceivedMessageTest, AnotherReferenceAndSenderAreTheMessagesOwn) {
    pelmora::ReceivedMessage m = PartsOf(Stored());
    for (pelmora::ReceivedPart& p : m.found) {
        // Index 9 of the header is the concatenation reference. m.reference stays at 0xB4, so the
        // 7 expected below can only come from the parts' headers.
        p.userDataHeader[9] = 7;
        p.sender = "+12345";
    }
    const auto made = pelmora::StoredFileOf(m, "phone");
    ASSERT_TRUE(made) << made.failure().detail;
    for (const std::size_t r : kRecords) {
        EXPECT_EQ(made.value()[r + 25 + 9], 7);
        // "+12345" is stored as its digit count 5, type 0x91 for the plus sign, then swapped
        // digits 21 43 F5, where F fills the odd place.
        EXPECT_EQ(std::string(pelmora::View(made.value()).substr(r + 10, 5)),
                  std::string("\x05\x91\x21\x43\xF5", 5));
    }
}

TEST(ReceivedMessageTest, AMessageThatDoesNotFitIsRefusedWithTheReason) {
    struct Case {
        const char* name;
        // Makes one alteration to an otherwise good message, so the refusal can be put down to it.
        std::function<void(pelmora::ReceivedMessage&)> change;
        const char* reason;
    };
    // Each reason is only a piece of the full message. Dropping the last part leaves the declared
    // count at 3, hence "2 of 3". The short service centre is set in part 1 alone, and its length
    // is still the reason given, not its difference from the other parts.
    const std::vector<Case> cases = {
        {"a part missing", [](auto& m) { m.found.pop_back(); }, "this one has 2 of 3"},
        {"a sender too long for the record's field",
         [](auto& m) {
             // The record has 3 bytes, or 6 digits, for the sender. All parts are changed alike so
             // that they still agree and the length is what gets refused.
             for (auto& p : m.found) {
                 p.sender = "+447700900123";
             }
         },
         "has 12 digits"},
        {"a service centre too short", [](auto& m) { m.found[0].serviceCentre = "+4412"; },
         "has 4 digits"},
        {"a part in 7-bit text", [](auto& m) { m.found[1].eightBit = false; },
         "part 2 is not 8-bit data of class 1"},
        {"a part of another class", [](auto& m) { m.found[2].messageClass = 0; },
         "part 3 is not 8-bit data of class 1"},
        {"a part from another sender", [](auto& m) { m.found[1].sender = "000556"; },
         "part 2 has another service centre or sender"},
        {"a part without a time stamp", [](auto& m) { m.found[0].time.reset(); },
         "part 1 has no time stamp"},
        {"a header of another size", [](auto& m) { m.found[0].userDataHeader.pop_back(); },
         "part 1 has a user-data header of 11 bytes"},
        {"a picture message of another layout", [](auto& m) { m.found[1].payload[0] = 9; },
         "OTA bitmap header"},
    };
    for (const Case& c : cases) {
        pelmora::ReceivedMessage m = PartsOf(Stored());
        c.change(m);
        const auto made = pelmora::StoredFileOf(m, "folder 1, locations 1, 2, 3");
        ASSERT_FALSE(made) << c.name;
        // The place must come back exactly as the caller passed it.
        EXPECT_EQ(made.failure().place, "folder 1, locations 1, 2, 3") << c.name;
        EXPECT_NE(made.failure().detail.find(c.reason), std::string::npos)
            << c.name << ": " << made.failure().detail;
    }
}

TEST(ReceivedMessageTest, TheHeaderTellsTheConcatenationAndThePort) {
    struct Case {
        const char* name;
        std::string header;
        std::optional<pelmora::Concatenation> concatenation;
        bool picture;
    };
    // Lengths are given because the headers contain zero bytes. The first byte counts those after
    // it; elements of type, length and data follow. Type 0 has an 8-bit reference and type 8 a
    // 16-bit one, so 01 02 is 258. Port 0x158A marks a picture message, and 0x158B does not. In
    // the fourth row the header claims 4 bytes while its element takes 5, so it is rejected even
    // though the string holds them all.
    const std::vector<Case> cases = {
        {"the stored message's own",
         std::string("\x0B\x05\x04\x15\x8A\x00\x00\x00\x03\xB4\x03\x02", 12),
         pelmora::Concatenation{180, 3, 2}, true},
        {"a 16-bit reference", std::string("\x06\x08\x04\x01\x02\x03\x01", 7),
         pelmora::Concatenation{258, 3, 1}, false},
        {"another port", std::string("\x06\x05\x04\x15\x8B\x00\x00", 7), std::nullopt, false},
        {"an element running past the header", std::string("\x04\x00\x03\xB4\x03\x01", 6),
         std::nullopt, false},
        {"no header", std::string(), std::nullopt, false},
    };
    for (const Case& c : cases) {
        const auto found = pelmora::ConcatenationOf(c.header);
        // Stopping here on a mismatch makes it sound to read c.concatenation whenever found is
        // set.
        ASSERT_EQ(found.has_value(), c.concatenation.has_value()) << c.name;
        if (found) {
            EXPECT_EQ(found->reference, c.concatenation->reference) << c.name;
            EXPECT_EQ(found->parts, c.concatenation->parts) << c.name;
            EXPECT_EQ(found->number, c.concatenation->number) << c.name;
        }
        EXPECT_EQ(pelmora::IsPictureMessageHeader(c.header), c.picture) << c.name;
    }
}

TEST(ReceivedMessageTest, MissingNamesThePartsNotFound) {
    pelmora::ReceivedMessage m = PartsOf(Stored());
    // The declared count stays 3 while part 2 goes. Missing has to work from the part numbers,
    // since the two left would otherwise look like parts 1 and 2.
    m.found.erase(m.found.begin() + 1);
    EXPECT_EQ(m.Missing(), std::vector<int>{2});
    m.found.clear();
    EXPECT_EQ(m.Missing(), (std::vector<int>{1, 2, 3}));
}

}  // namespace
