// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/Bytes.h"
#include "core/MessageFields.h"
#include "core/Result.h"

// A message as a phone gives it back, part by part, and the stored-message file it makes:
// the fields the phone keeps go into the records, the rest is the layout's own.
namespace pelmora {

struct ReceivedPart {
    int folder = 0;
    int location = 0;
    int number = 1;  // this part's number in its message
    bool read = true;
    std::string serviceCentre;  // as the phone gives it: "+99900555000"
    std::string sender;         // "000555", "+4477..."
    std::optional<TimeStamp> time;
    bool eightBit = false;
    int messageClass = -1;       // -1: none
    std::string userDataHeader;  // its length octet first, empty without one
    std::string payload;         // the user data after the header
};

// One message: its parts in order of their numbers, as many as were found.
struct ReceivedMessage {
    int reference = -1;  // the concatenation reference, -1 for a message in one part
    int parts = 1;       // how many parts the message says it has
    std::vector<ReceivedPart> found;
    // Linked among other messages of the same reference, part count and sender, one of them
    // incomplete: its parts may then be two messages'.
    bool mayBeMixed = false;

    // The numbers of the parts not found, in order.
    [[nodiscard]] std::vector<int> Missing() const;
};

// The user-data header's concatenation: reference and part count and number, if it has one
// (8- or 16-bit reference).
struct Concatenation {
    int reference = 0;
    int parts = 1;
    int number = 1;
};
[[nodiscard]] std::optional<Concatenation> ConcatenationOf(std::string_view userDataHeader);

// Whether a header addresses the picture-message port 5514.
[[nodiscard]] bool IsPictureMessageHeader(std::string_view userDataHeader);

// The 544 bytes of a complete message of three parts: the record status "read", first octet,
// protocol and coding and the fill as the layout has them; service centre, sender, time
// stamps, user-data header and payload from the parts. A message that does not fit the
// layout (another sender length, other coding) is refused with the reason, the failure's
// place `what` (where the message lies in the phone).
[[nodiscard]] Result<StoredFile> StoredFileOf(const ReceivedMessage& message,
                                              const std::string& what);

}  // namespace pelmora
