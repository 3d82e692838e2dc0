// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/Layout.h"
#include "core/Pdu.h"
#include "core/phone/Gateway.h"

namespace pelmora::phone {

namespace {
// Where the reference sits in a record's header: 0B, the port element's six octets, then
// 00 03 and the reference, the count and the part's number.
constexpr std::size_t kReferenceInHeader = 9;
}  // namespace

OutgoingMessage OutgoingOf(const StoredFile& file, int reference) {
    OutgoingMessage message;
    message.reference = reference;
    const std::string_view bytes = View(file);
    for (std::size_t k = 1; k <= kRecordCount; ++k) {
        const std::size_t record = RecordOffset(k);
        OutgoingPart part;
        part.header =
            std::string(bytes.substr(record + kRecordUserDataHeader, kUserDataHeaderSize));
        part.header[kReferenceInHeader] = static_cast<char>(reference & 0xFF);
        part.payload = std::string(bytes.substr(record + kRecordPayload, PayloadSizeOf(file, k)));
        message.parts.push_back(std::move(part));
    }
    return message;
}

}  // namespace pelmora::phone
