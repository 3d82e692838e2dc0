// SPDX-License-Identifier: GPL-3.0-or-later
// The reader of what export writes (PDU lines, AT commands, gammu's backup), behind show and
// the window's reopen, on any bytes.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "core/ExportReader.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const auto format = pelmora::DetectExportedFormat(bytes);
    const pelmora::Result<pelmora::ExportedMessage> read =
        pelmora::ReadExportedMessage(bytes, "fuzz");
    if (read && !format) {
        __builtin_trap();  // read only what is told apart first
    }
    if (read) {
        const pelmora::Inspection& m = read.value().inspection;
        if (read.value().format != *format || (!m.image.empty() && m.image.size() != 252)) {
            __builtin_trap();
        }
    } else if (read.failure().path != "fuzz" || read.failure().detail.empty()) {
        __builtin_trap();  // every refusal names the file and says why
    }
    return 0;
}
