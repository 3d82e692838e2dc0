// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/import/BmpLayout.h"

#include <algorithm>
#include <bit>
#include <cstdlib>

#include "core/Translate.h"
#include "core/import/ImportChecks.h"

namespace pelmora::decoding {
namespace {

// Turns the first bytes of a BMP into a BmpLayout, or a failure that says why not. ReadBmpLayout
// finds the header's kind by its size, reads the fields that kind has, and lets ReadCoding settle
// the pixel coding and colour masks. Masks stored after the header move the palette, so its offset
// is worked out only after that. The checks build on one another: later subtractions and reads
// rely on the bounds established by earlier ones, so their order matters.
constexpr std::size_t kFileHeader = 14;
// Byte 54 serves both arrangements: masks that follow a 40-byte header start there, and so do the
// mask fields inside the longer headers.
constexpr std::size_t kMasksAt = kFileHeader + 40;

// Compression codes of the header's compression field.
constexpr std::uint32_t kRgb = 0;
constexpr std::uint32_t kRle8 = 1;
constexpr std::uint32_t kRle4 = 2;
constexpr std::uint32_t kBitfields = 3;  // OS/2 2.x: Huffman 1D
constexpr std::uint32_t kJpeg = 4;       // OS/2 2.x: RLE24
constexpr std::uint32_t kPng = 5;
constexpr std::uint32_t kAlphaBitfields = 6;

// Low byte first, so "BM" would read as 0x4D42. The cast through unsigned char keeps bytes from
// 0x80 up from extending their sign into the upper bits. The caller must have checked that both
// bytes are there.
std::uint32_t U16(std::string_view b, std::size_t at) {
    return static_cast<std::uint32_t>(static_cast<unsigned char>(b[at])) |
           static_cast<std::uint32_t>(static_cast<unsigned char>(b[at + 1])) << 8U;
}

std::uint32_t U32(std::string_view b, std::size_t at) {
    return U16(b, at) | U16(b, at + 2) << 16U;
}

// For the width and height of the longer headers, which are signed: a negative height marks rows
// stored top down.
std::int32_t I32(std::string_view b, std::size_t at) {
    return static_cast<std::int32_t>(U32(b, at));
}

// "it is a BMP of 2 bits a pixel, which this tool does not read": a kind it does not read.
Failure Refused(const std::string& name, const std::string& sentence) {
    return InvalidContent(name, sentence);
}

// ReadBmpLayout picks its field offsets by this size, so a size added here needs its fields
// handled there as well.
bool IsKnownHeaderSize(std::uint32_t size) {
    switch (size) {
        case 12:
        case 16:
        case 40:
        case 52:
        case 56:
        case 64:
        case 108:
        case 124:
            return true;
        default:
            return false;
    }
}

// In these headers compression codes 3 and 4 mean other codings than in the Windows ones, which is
// why ReadCoding has to ask.
bool IsOs2(std::uint32_t headerSize) {
    return headerSize == 12 || headerSize == 16 || headerSize == 64;
}

// 0x03E0 gives shift 5 and 5 bits. An empty mask keeps shift 0, since counting its trailing zeros
// would give 32, too far to shift a 32-bit value.
ColourMask MaskOf(std::uint32_t mask) {
    ColourMask m;
    m.mask = mask;
    if (mask != 0) {
        m.shift = std::countr_zero(mask);
        m.bits = std::popcount(mask);
    }
    return m;
}

// Moved down by its shift, an unbroken mask equals as many ones as it has bits: 0x03E0 becomes
// 0x1F and passes, while 0x0500 becomes 5 with two bits set, not 3, and fails. A full 32-bit mask
// is set apart because shifting 1U by 32 is undefined.
bool Contiguous(const ColourMask& m) {
    return m.mask == 0 ||
           (m.mask >> static_cast<unsigned>(m.shift)) ==
               (m.bits == 32 ? 0xFFFFFFFFU : (1U << static_cast<unsigned>(m.bits)) - 1);
}

// Compression and masks: the coding of the pixels, or why it cannot be read.
std::optional<Failure> ReadCoding(std::string_view bytes, std::uint64_t fileSize, BmpLayout& l,
                                  std::uint32_t compression, std::size_t& maskBytes,
                                  const std::string& name) {
    const int bpp = l.bitsPerPixel;
    // Has to come before the switch, which would take code 3 for colour masks and code 4 for an
    // embedded JPEG.
    if (IsOs2(l.headerSize) && (compression == kBitfields || compression == kJpeg)) {
        return Refused(name,
                       compression == kBitfields
                           ? Tr("it is a BMP in OS/2 Huffman coding, which this tool does not read")
                           : Tr("it is a BMP in OS/2 24-bit run-length coding, which this tool "
                                "does not read"));
    }
    switch (compression) {
        case kRgb:
            l.coding = BmpCoding::Plain;
            // Plain 16-bit pixels hold five bits a colour, with the top bit unused. Depths of 8
            // bits and less, and 24, need no masks and leave them empty.
            if (bpp == 16) {
                l.red = MaskOf(0x7C00);
                l.green = MaskOf(0x03E0);
                l.blue = MaskOf(0x001F);
            } else if (bpp == 32) {
                l.red = MaskOf(0x00FF0000);
                l.green = MaskOf(0x0000FF00);
                l.blue = MaskOf(0x000000FF);
                l.alpha = MaskOf(0xFF000000);  // used unless every pixel's is 0
            }
            return std::nullopt;
        case kRle8:
        case kRle4: {
            const bool eight = compression == kRle8;
            // Each run-length coding has one depth, so the reader can tell from the coding alone
            // whether a byte holds one index or two.
            if (bpp != (eight ? 8 : 4)) {
                return Refused(name, Format(Tr("it is a BMP in {1} coding with {2} bits a pixel, "
                                               "which do not go together"),
                                            eight ? "RLE8" : "RLE4", bpp));
            }
            l.coding = eight ? BmpCoding::Rle8 : BmpCoding::Rle4;
            return std::nullopt;
        }
        case kBitfields:
        case kAlphaBitfields: {
            if (bpp != 16 && bpp != 32) {
                return Refused(name, Format(Tr("it is a BMP with colour masks and {1} bits a "
                                               "pixel, which do not go together"),
                                            bpp));
            }
            l.coding = BmpCoding::Bitfields;
            // Headers of 56 bytes and more have a field for the alpha mask, so it is read even
            // when the compression code speaks of three masks.
            const bool withAlpha = compression == kAlphaBitfields || l.headerSize >= 56;
            // Masks the header has no room for follow it, before the palette.
            const std::size_t needed = withAlpha ? 16 : 12;
            // A 40-byte header has no mask fields, so three masks add 12 bytes after it; a 52-byte
            // header holds three, so a fourth adds 4; a 124-byte header holds them all and adds
            // none.
            const std::size_t inHeader = l.headerSize > 40 ? l.headerSize - 40 : 0;
            maskBytes = needed > inHeader ? needed - inHeader : 0;
            // Must precede the reads below. The masks end at byte 70 at the latest, well inside
            // the kBmpHeadBytes the caller supplies of a longer file.
            if (fileSize < kMasksAt + needed) {
                return Damaged(name, "BMP", Tr("the file ends inside its colour masks"));
            }
            l.red = MaskOf(U32(bytes, kMasksAt));
            l.green = MaskOf(U32(bytes, kMasksAt + 4));
            l.blue = MaskOf(U32(bytes, kMasksAt + 8));
            l.alpha = MaskOf(withAlpha ? U32(bytes, kMasksAt + 12) : 0);
            // One or two empty colour masks are accepted, and those channels come out as 0; only a
            // picture with no colour mask at all is turned away.
            if (l.red.mask == 0 && l.green.mask == 0 && l.blue.mask == 0) {
                return Damaged(name, "BMP", Tr("its colour masks are all empty"));
            }
            if (!Contiguous(l.red) || !Contiguous(l.green) || !Contiguous(l.blue) ||
                !Contiguous(l.alpha)) {
                return Damaged(name, "BMP", Tr("a colour mask is not one run of bits"));
            }
            return std::nullopt;
        }
        case kJpeg:
        case kPng:
            return Refused(name, Format(Tr("it is a BMP holding a {1} inside, which this tool "
                                           "does not read"),
                                        compression == kJpeg ? "JPEG" : "PNG"));
        default:
            return Refused(name, Format(Tr("it is a BMP in a coding ({1}) this tool does not know"),
                                        compression));
    }
}

}  // namespace

Result<BmpLayout> ReadBmpLayout(std::string_view bytes, std::uint64_t fileSize,
                                const ImportOptions& options, const std::string& name) {
    // The header's size is the four bytes at 14, so 18 bytes must exist before it can be read.
    if (fileSize < kFileHeader + 4) {
        return Damaged(name, "BMP", Tr("the file ends inside its header"));
    }
    BmpLayout l;
    l.pixelOffset = U32(bytes, 10);
    l.headerSize = U32(bytes, kFileHeader);
    if (!IsKnownHeaderSize(l.headerSize)) {
        return Refused(name, Format(Tr("it is a BMP with a header of {1} bytes, which no BMP kind "
                                       "this tool knows has"),
                                    l.headerSize));
    }
    // Covers the field reads below: they end at byte 26 for a 12-byte header, 30 for a 16-byte one
    // and 50 from 40 bytes up, in each case within 14 plus the header's size.
    if (fileSize < kFileHeader + l.headerSize) {
        return Damaged(name, "BMP", Tr("the file ends inside its header"));
    }

    // Held in 64 bits so that the most negative 32-bit height still has an absolute value.
    std::int64_t width = 0;
    std::int64_t height = 0;
    std::uint32_t planes = 0;
    std::uint32_t compression = kRgb;
    std::uint32_t coloursUsed = 0;
    // This oldest header stores its dimensions as unsigned 16-bit numbers, so its rows cannot be
    // top down, and its palette entries lack the fourth byte.
    if (l.headerSize == 12) {
        width = U16(bytes, 18);
        height = U16(bytes, 20);
        planes = U16(bytes, 22);
        l.bitsPerPixel = static_cast<int>(U16(bytes, 24));
        l.paletteEntrySize = 3;
    } else {
        width = I32(bytes, 18);
        height = I32(bytes, 22);
        planes = U16(bytes, 26);
        l.bitsPerPixel = static_cast<int>(U16(bytes, 28));
        // A 16-byte header stops after the bits per pixel, so it keeps the defaults: no
        // compression and no stated number of colours.
        if (l.headerSize >= 40) {
            compression = U32(bytes, 30);
            coloursUsed = U32(bytes, 46);
        }
    }
    l.topDown = height < 0;
    if (auto refused = CheckDimensions(width, std::abs(height), options, name)) {
        return *refused;
    }
    l.width = static_cast<int>(width);
    l.height = static_cast<int>(std::abs(height));

    if (planes != 1) {
        return Damaged(name, "BMP", Format(Tr("it has {1} planes, not 1"), planes));
    }
    const int bpp = l.bitsPerPixel;
    if (bpp != 1 && bpp != 4 && bpp != 8 && bpp != 16 && bpp != 24 && bpp != 32) {
        return Refused(
            name,
            Format(Tr("it is a BMP of {1} bits a pixel, which this tool does not read"), bpp));
    }
    // Stays 0 unless ReadCoding finds masks stored outside the header.
    std::size_t maskBytes = 0;
    if (auto refused = ReadCoding(bytes, fileSize, l, compression, maskBytes, name)) {
        return *refused;
    }
    // Needs the coding ReadCoding has just set. ReadRunLength places its rows bottom first without
    // looking at topDown, so such a file must not get that far.
    if (l.topDown && (l.coding == BmpCoding::Rle8 || l.coding == BmpCoding::Rle4)) {
        return Damaged(name, "BMP", Tr("a run-length coded BMP cannot be stored top down"));
    }

    // With a 40-byte header and three masks behind it, 14 + 40 + 12 puts the palette at byte 66.
    l.paletteOffset = kFileHeader + l.headerSize + maskBytes;
    // Keeps the palette's room, an unsigned difference computed below, from wrapping.
    if (l.pixelOffset < l.paletteOffset) {
        return Damaged(
            name, "BMP",
            Format(Tr("its pixels start at byte {1}, inside its headers"), l.pixelOffset));
    }
    // Leaves at least one byte of pixel data, and keeps fileSize - pixelOffset from wrapping
    // below.
    if (l.pixelOffset >= fileSize) {
        return Damaged(
            name, "BMP",
            Format(Tr("its pixels start at byte {1}, past the end of the file"), l.pixelOffset));
    }
    if (bpp <= 8) {
        const std::uint64_t most = std::uint64_t{1} << static_cast<unsigned>(bpp);
        // A stated count of 0 stands for the full palette: 2, 16 or 256 colours at 1, 4 or 8 bits.
        const std::uint64_t declared = coloursUsed != 0 ? coloursUsed : most;
        if (declared > most) {
            return Damaged(name, "BMP",
                           Format(Tr("it claims {1} colours, more than {2}-bit pixels can name"),
                                  declared, bpp));
        }
        const std::uint64_t room = (l.pixelOffset - l.paletteOffset) / l.paletteEntrySize;
        // A stated count must fit, but an implied one may fall short: 400 bytes of room for 8-bit
        // pixels gives 100 colours, and the reader reports a pixel that names a higher one. At
        // least one colour is always left, which the run-length reader needs for the pixels it
        // skips.
        if (room < declared && (coloursUsed != 0 || room == 0)) {
            return Damaged(
                name, "BMP",
                Format(Tr("its palette of {1} colours does not fit before its pixels"), declared));
        }
        l.colours = static_cast<std::size_t>(std::min(room, declared));
    }

    // Run-length data has no fixed row size, so its end can only be checked while it is decoded,
    // in ReadRunLength.
    if (l.coding == BmpCoding::Plain || l.coding == BmpCoding::Bitfields) {
        const auto bits = static_cast<std::uint64_t>(l.width) * static_cast<std::uint64_t>(bpp);
        // Rounds up to whole 32-bit words: ten pixels of 24 bits are 240 bits, or 30 bytes, stored
        // as 32. With three such rows the file must hold 2 * 32 + 30 = 94 bytes from the pixel
        // offset on.
        l.stride = static_cast<std::size_t>((bits + 31) / 32 * 4);
        // The last row's padding may be missing; its pixels may not.
        const std::uint64_t needed =
            std::uint64_t{l.stride} * static_cast<std::uint64_t>(l.height - 1) + (bits + 7) / 8;
        if (needed > fileSize - l.pixelOffset) {
            return Damaged(name, "BMP", Tr("its pixels run past the end of the file"));
        }
    }
    return l;
}

}  // namespace pelmora::decoding
