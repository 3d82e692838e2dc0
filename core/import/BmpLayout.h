// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "core/Result.h"
#include "core/import/Import.h"

// A BMP's headers read and checked against the file: every offset and size below lies
// inside the file's length, so the pixel reader needs no further bounds.
namespace pelmora::decoding {

enum class BmpCoding { Plain, Rle8, Rle4, Bitfields };

struct ColourMask {
    std::uint32_t mask = 0;
    int shift = 0;  // of the lowest bit
    int bits = 0;   // contiguous bits from there
};

struct BmpLayout {
    std::uint32_t headerSize = 0;  // 12, 16, 40, 52, 56, 64, 108 or 124
    int width = 0;
    int height = 0;
    bool topDown = false;
    int bitsPerPixel = 0;  // 1, 4, 8, 16, 24 or 32
    BmpCoding coding = BmpCoding::Plain;
    ColourMask red, green, blue, alpha;  // for 16 and 32 bits; alpha.mask 0 when opaque
    std::size_t paletteOffset = 0;
    std::size_t paletteEntrySize = 4;  // 3 in the OS/2 1.x header
    std::size_t colours = 0;           // palette entries, for 1, 4 and 8 bits
    std::size_t pixelOffset = 0;
    std::size_t stride = 0;  // bytes of one stored row, padded to 4 (Plain and Bitfields)
};

// The first bytes of a file that hold every header and colour mask a BMP can have.
inline constexpr std::size_t kBmpHeadBytes = 14 + 124 + 16;

// The headers of a BMP of fileSize bytes, from its first min(fileSize, kBmpHeadBytes) bytes
// (they start with "BM"). The dimensions are read first and checked with CheckDimensions,
// before any other fault is looked for.
[[nodiscard]] Result<BmpLayout> ReadBmpLayout(std::string_view head, std::uint64_t fileSize,
                                              const ImportOptions& options,
                                              const std::string& name);

}  // namespace pelmora::decoding
