// SPDX-License-Identifier: GPL-3.0-or-later
// The stored-message reader behind pelmora-cli show, on any bytes.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "core/StoredMessageReader.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const pelmora::Inspection m = pelmora::InspectStoredMessage(bytes);
    if (size != 544 && m.valid()) {
        __builtin_trap();  // a file of another length never passes
    }
    if (!m.image.empty() && m.image.size() != 252) {
        __builtin_trap();
    }
    return 0;
}
