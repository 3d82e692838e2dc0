// SPDX-License-Identifier: GPL-3.0-or-later
// The BMP reader of the project's own: every header from OS/2 1.x's 12 bytes to the 124 of
// version 5, 1 to 32 bits a pixel, RLE4 and RLE8, colour masks, either row order.
#include <algorithm>
#include <array>
#include <optional>
#include <vector>

#include "core/import/BmpLayout.h"
#include "core/import/ChunkedRow.h"
#include "core/import/Decoders.h"
#include "core/import/ImportChecks.h"
#include "core/import/PixelSink.h"

namespace pelmora::decoding {
namespace {

using Rgba = std::array<std::uint8_t, 4>;

std::uint8_t Byte(std::string_view b, std::size_t at) {
    return static_cast<std::uint8_t>(b[at]);
}

std::vector<Rgba> Palette(std::string_view bytes, const BmpLayout& l) {
    std::vector<Rgba> palette(l.colours);
    for (std::size_t i = 0; i < l.colours; ++i) {
        const std::size_t at = l.paletteOffset + i * l.paletteEntrySize;
        palette[i] = {Byte(bytes, at + 2), Byte(bytes, at + 1), Byte(bytes, at), 255};
    }
    return palette;
}

Failure BadIndex(const std::string& name, unsigned index, std::size_t colours) {
    return Damaged(name, "BMP",
                   "a pixel names colour " + std::to_string(index) + " of a palette of " +
                       std::to_string(colours));
}

// A mask's field widened (or narrowed) to 8 bits, its bits repeated as image viewers do.
std::uint8_t Channel(std::uint32_t value, const ColourMask& m) {
    if (m.mask == 0) {
        return 0;
    }
    std::uint32_t v = (value & m.mask) >> static_cast<unsigned>(m.shift);
    if (m.bits >= 8) {
        return static_cast<std::uint8_t>(v >> static_cast<unsigned>(m.bits - 8));
    }
    static constexpr std::array<std::uint32_t, 8> kMultiply{0,    0xFF, 0x55, 0x49,
                                                            0x11, 0x21, 0x41, 0x81};
    static constexpr std::array<unsigned, 8> kShift{0, 0, 0, 1, 0, 2, 4, 6};
    const auto bits = static_cast<std::size_t>(m.bits);
    v = (v * kMultiply[bits]) >> kShift[bits];
    return static_cast<std::uint8_t>(v);
}

class BmpPixels {
public:
    BmpPixels(std::string_view bytes, const BmpLayout& layout, PixelSink& sink,
              const std::string& name)
        : bytes_(bytes), l_(layout), name_(name), palette_(Palette(bytes, layout)), row_(sink) {}

    std::optional<Failure> ReadStored() {
        const bool useAlpha = l_.alpha.mask != 0 && AnyAlpha();
        for (int y = 0; y < l_.height; ++y) {
            const int stored = l_.topDown ? y : l_.height - 1 - y;
            const std::size_t start = l_.pixelOffset + static_cast<std::size_t>(stored) * l_.stride;
            row_.Start(y, 0);
            for (int x = 0; x < l_.width; ++x) {
                Rgba pixel{};
                if (l_.bitsPerPixel <= 8) {
                    const unsigned index = IndexAt(start, x);
                    if (index >= palette_.size()) {
                        return BadIndex(name_, index, palette_.size());
                    }
                    pixel = palette_[index];
                } else if (l_.bitsPerPixel == 24) {
                    const std::size_t at = start + 3 * static_cast<std::size_t>(x);
                    pixel = {Byte(bytes_, at + 2), Byte(bytes_, at + 1), Byte(bytes_, at), 255};
                } else {
                    const std::uint32_t v = WordAt(start, x);
                    pixel = {Channel(v, l_.red), Channel(v, l_.green), Channel(v, l_.blue),
                             useAlpha ? Channel(v, l_.alpha) : std::uint8_t{255}};
                }
                row_.Add(pixel.data());
            }
        }
        row_.Flush();
        return std::nullopt;
    }

    // Runs of one index, literal stretches, and escapes for end of row, end of picture and
    // a jump; rows are stored bottom first.
    std::optional<Failure> ReadRunLength() {
        const bool four = l_.coding == BmpCoding::Rle4;
        std::size_t p = l_.pixelOffset;
        StartRow(0);
        while (row_number_ < l_.height) {
            if (p + 2 > bytes_.size()) {
                if (row_number_ == l_.height - 1 && x_ == l_.width) {
                    break;  // the last row is whole; only its end mark is missing
                }
                return Damaged(name_, "BMP", "its pixels run past the end of the file");
            }
            const unsigned count = Byte(bytes_, p);
            const unsigned value = Byte(bytes_, p + 1);
            p += 2;
            if (count > 0) {
                for (unsigned i = 0; i < count && x_ < l_.width; ++i) {
                    const unsigned index = four ? (i % 2 == 0 ? value >> 4U : value & 15U) : value;
                    if (auto bad = Pixel(index)) {
                        return bad;
                    }
                }
                continue;
            }
            switch (value) {
                case 0:
                    EndRow();
                    break;
                case 1:
                    while (row_number_ < l_.height) {
                        EndRow();
                    }
                    break;
                case 2: {
                    if (p + 2 > bytes_.size()) {
                        return Damaged(name_, "BMP", "its pixels run past the end of the file");
                    }
                    const int dx = Byte(bytes_, p);
                    const int dy = Byte(bytes_, p + 1);
                    p += 2;
                    const int x = x_ + dx;
                    if (x > l_.width || row_number_ + dy >= l_.height) {
                        return Damaged(name_, "BMP", "a jump leads outside the picture");
                    }
                    for (int i = 0; i < dy; ++i) {
                        EndRow();
                    }
                    Skip(x - x_);
                    break;
                }
                default: {
                    const std::size_t stored = four ? (value + 1) / 2 : value;
                    if (p + stored > bytes_.size()) {
                        return Damaged(name_, "BMP", "its pixels run past the end of the file");
                    }
                    for (unsigned i = 0; i < value && x_ < l_.width; ++i) {
                        const unsigned byte = Byte(bytes_, p + (four ? i / 2 : i));
                        const unsigned index = four ? (i % 2 == 0 ? byte >> 4U : byte & 15U) : byte;
                        if (auto bad = Pixel(index)) {
                            return bad;
                        }
                    }
                    p += stored + stored % 2;  // literal stretches end on a 16-bit boundary
                    break;
                }
            }
        }
        row_.Flush();
        return std::nullopt;
    }

private:
    [[nodiscard]] unsigned IndexAt(std::size_t start, int x) const {
        const auto ux = static_cast<std::size_t>(x);
        switch (l_.bitsPerPixel) {
            case 1:
                return (unsigned{Byte(bytes_, start + ux / 8)} >> (7 - ux % 8)) & 1U;
            case 4:
                return (unsigned{Byte(bytes_, start + ux / 2)} >> (ux % 2 == 0 ? 4U : 0U)) & 15U;
            default:
                return Byte(bytes_, start + ux);
        }
    }

    [[nodiscard]] std::uint32_t WordAt(std::size_t start, int x) const {
        const auto ux = static_cast<std::size_t>(x);
        if (l_.bitsPerPixel == 16) {
            const std::size_t at = start + 2 * ux;
            return Byte(bytes_, at) | std::uint32_t{Byte(bytes_, at + 1)} << 8U;
        }
        const std::size_t at = start + 4 * ux;
        return Byte(bytes_, at) | std::uint32_t{Byte(bytes_, at + 1)} << 8U |
               std::uint32_t{Byte(bytes_, at + 2)} << 16U |
               std::uint32_t{Byte(bytes_, at + 3)} << 24U;
    }

    // A 32-bit BMP whose alpha is 0 everywhere means no alpha at all.
    [[nodiscard]] bool AnyAlpha() const {
        for (int row = 0; row < l_.height; ++row) {
            const std::size_t start = l_.pixelOffset + static_cast<std::size_t>(row) * l_.stride;
            for (int x = 0; x < l_.width; ++x) {
                if ((WordAt(start, x) & l_.alpha.mask) != 0) {
                    return true;
                }
            }
        }
        return false;
    }

    std::optional<Failure> Pixel(unsigned index) {
        if (index >= palette_.size()) {
            return BadIndex(name_, index, palette_.size());
        }
        row_.Add(palette_[index].data());
        ++x_;
        return std::nullopt;
    }

    // Pixels a run-length picture skips take the palette's first colour.
    void Skip(int n) {
        row_.AddRepeated(palette_[0].data(), n);
        x_ += n;
    }

    void StartRow(int number) {
        row_number_ = number;
        x_ = 0;
        row_.Start(l_.height - 1 - number, 0);
    }

    void EndRow() {
        Skip(l_.width - x_);
        row_.Flush();
        if (row_number_ + 1 < l_.height) {
            StartRow(row_number_ + 1);
        } else {
            row_number_ = l_.height;
        }
    }

    std::string_view bytes_;
    const BmpLayout& l_;
    const std::string& name_;
    std::vector<Rgba> palette_;
    ChunkedRow row_;
    int row_number_ = 0;  // stored rows, bottom first
    int x_ = 0;
};

}  // namespace

Result<ImageRows> ReadBmp(std::string_view bytes, const ImportOptions& options,
                          const std::string& name) {
    const Result<BmpLayout> layout = ReadBmpLayout(bytes, options, name);
    if (!layout) {
        return layout.failure();
    }
    const BmpLayout& l = layout.value();
    const std::unique_ptr<PixelSink> sink =
        MakePixelSink(options, l.width, l.height, l.width, l.height);
    BmpPixels pixels(bytes, l, *sink, name);
    const bool runLength = l.coding == BmpCoding::Rle8 || l.coding == BmpCoding::Rle4;
    if (auto failed = runLength ? pixels.ReadRunLength() : pixels.ReadStored()) {
        return *failed;
    }
    return sink->Picture();
}

}  // namespace pelmora::decoding
