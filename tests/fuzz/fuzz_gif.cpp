// SPDX-License-Identifier: GPL-3.0-or-later
// The GIF reader on giflib, on any bytes (the first picks --fit).
#include "FuzzDecoder.h"
#include "core/import/Decoders.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    return FuzzDecoder(data, size, pelmora::decoding::ReadGif);
}
