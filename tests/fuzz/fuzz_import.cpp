// SPDX-License-Identifier: GPL-3.0-or-later
// The --auto and --auto --fit picture import, on any bytes.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "cli/Picture.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1) {
        return 0;
    }
    const bool fit = (data[0] & 1U) != 0;
    const std::string_view bytes(reinterpret_cast<const char*>(data) + 1, size - 1);
    const cli::Picture picture = cli::DecodePicture(bytes, fit, "fuzz");
    // A refusal must say why: a failure without a reason would reach the user as "".
    if (!picture && pelmora::Describe(picture.failure()).empty()) {
        __builtin_trap();
    }
    return 0;
}
