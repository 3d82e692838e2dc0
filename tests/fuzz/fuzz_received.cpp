// SPDX-License-Identifier: GPL-3.0-or-later
// fetch's mapping of what a phone gives back into a stored message, on any parts: three
// parts of the input's bytes, each a header and a payload as the phone would give them.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "core/ReceivedMessage.h"
#include "core/StoredMessageReader.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view bytes(reinterpret_cast<const char*>(data), size);
    pelmora::ReceivedMessage message;
    message.parts = 3;
    for (int k = 1; k <= 3 && !bytes.empty(); ++k) {
        // Each part: its header's size, its payload's size, then the two.
        const std::size_t header = static_cast<unsigned char>(bytes[0]) % 160;
        const std::size_t payload =
            bytes.size() > 1 ? static_cast<unsigned char>(bytes[1]) % 160 : 0;
        bytes.remove_prefix(std::min<std::size_t>(2, bytes.size()));
        pelmora::ReceivedPart part;
        part.userDataHeader = std::string(bytes.substr(0, header));
        bytes.remove_prefix(std::min(header, bytes.size()));
        part.payload = std::string(bytes.substr(0, payload));
        bytes.remove_prefix(std::min(payload, bytes.size()));
        part.serviceCentre = "+99900555000";
        part.sender = "000555";
        part.time = pelmora::TimeStamp{2003, 4, 24, 14, 33, 22, 16};
        part.eightBit = true;
        part.messageClass = 1;
        const auto concatenation = pelmora::ConcatenationOf(part.userDataHeader);
        part.number = concatenation ? concatenation->number : k;
        (void)pelmora::IsPictureMessageHeader(part.userDataHeader);
        message.found.push_back(part);
    }
    const pelmora::Result<pelmora::StoredFile> file = pelmora::StoredFileOf(message, "fuzz");
    if (file && !pelmora::InspectStoredMessage(pelmora::View(file.value())).valid()) {
        __builtin_trap();  // what fetch writes always passes show's checks
    }
    return 0;
}
