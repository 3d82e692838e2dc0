// SPDX-License-Identifier: GPL-3.0-or-later
// The BMP reader of the project's own: every header from OS/2 1.x's 12 bytes to the 124 of
// version 5, 1 to 32 bits a pixel, RLE4 and RLE8, colour masks, either row order.
#include <algorithm>
#include <array>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/Translate.h"
#include "core/import/BmpLayout.h"
#include "core/import/ChunkedRow.h"
#include "core/import/Decoders.h"
#include "core/import/ImportChecks.h"
#include "core/import/PixelSink.h"

namespace pelmora::decoding {
namespace {

using Rgba = std::array<std::uint8_t, 4>;

// Decodes a BMP into RGBA pixels for a PixelSink. ReadBmp has the headers checked by
// ReadBmpLayout, loads the palette and hands both to BmpPixels, which takes one of two paths.
// ReadStored computes where each fixed-size row lies and goes through the picture from the top;
// ReadRunLength follows the codes through a Window and fills the picture from the bottom. The
// first relies on the bounds the layout has already checked, the second checks each read against
// the file's size as it goes.
std::uint8_t Byte(std::string_view b, std::size_t at) {
    return static_cast<std::uint8_t>(b[at]);
}

Result<std::vector<Rgba>> Palette(const ByteSource& source, const BmpLayout& l,
                                  const std::string& name) {
    // Above 8 bits a pixel the layout has no colours, so the palette comes out empty and is not
    // consulted.
    std::string stored(l.colours * l.paletteEntrySize, '\0');
    if (auto failed = ReadExactly(source, stored.data(), stored.size(), l.paletteOffset, name)) {
        return *failed;
    }
    std::vector<Rgba> palette(l.colours);
    for (std::size_t i = 0; i < l.colours; ++i) {
        const std::size_t at = i * l.paletteEntrySize;
        // Stored as blue, green, red. A fourth byte, where the entries have one, is ignored and
        // each colour is opaque.
        palette[i] = {Byte(stored, at + 2), Byte(stored, at + 1), Byte(stored, at), 255};
    }
    return palette;
}

// The stored bytes a run-length reader walks through, a window of them at a time.
class Window {
public:
    // Keeps references only, so the source and the name must outlive the window.
    Window(const ByteSource& source, const std::string& name) : source_(source), name_(name) {}

    // Bytes [at, at + count) at hand (count at most a few hundred), or why not.
    std::optional<Failure> Need(std::uint64_t at, std::size_t count) {
        if (at >= start_ && at + count <= start_ + held_) {
            return std::nullopt;
        }
        // The new window begins at the byte asked for, as the reader only moves forward. The
        // caller must have checked that the bytes lie inside the file: a position past its end
        // would wrap the subtraction below.
        start_ = at;
        held_ = static_cast<std::size_t>(std::min<std::uint64_t>(kSize, source_.size() - at));
        if (auto failed = ReadExactly(source_, buffer_.data(), held_, at, name_)) {
            // A failed read may have overwritten part of the buffer, so nothing in it counts as
            // held any more.
            held_ = 0;
            return failed;
        }
        return std::nullopt;
    }
    // Takes a position in the file, not in the buffer, and is valid only for bytes that the latest
    // successful Need covered.
    [[nodiscard]] std::uint8_t operator[](std::uint64_t at) const {
        return static_cast<std::uint8_t>(buffer_[static_cast<std::size_t>(at - start_)]);
    }

private:
    static constexpr std::size_t kSize = 64 << 10;
    const ByteSource& source_;
    const std::string& name_;
    std::vector<char> buffer_ = std::vector<char>(kSize);
    std::uint64_t start_ = 0;
    std::size_t held_ = 0;
};

Failure BadIndex(const std::string& name, unsigned index, std::size_t colours) {
    return Damaged(name, "BMP",
                   Format(Tr("a pixel names colour {1} of a palette of {2}"), index, colours));
}

// A mask's field widened (or narrowed) to 8 bits, its bits repeated as image viewers do.
std::uint8_t Channel(std::uint32_t value, const ColourMask& m) {
    if (m.mask == 0) {
        return 0;
    }
    std::uint32_t v = (value & m.mask) >> static_cast<unsigned>(m.shift);
    // Wide fields lose their lowest bits: a 10-bit 1023 is shifted right by 2 and gives 255.
    if (m.bits >= 8) {
        return static_cast<std::uint8_t>(v >> static_cast<unsigned>(m.bits - 8));
    }
    // Indexed by the number of bits. For five, multiplying by 0x21 writes the field twice side by
    // side and the shift keeps the top eight bits: 31 becomes 1023, then 255, and 16 becomes 528,
    // then 132. So a full field reaches 255 and zero stays 0. Entry 0 is not reached, as a mask
    // that is not empty has at least one bit.
    static constexpr std::array<std::uint32_t, 8> kMultiply{0,    0xFF, 0x55, 0x49,
                                                            0x11, 0x21, 0x41, 0x81};
    static constexpr std::array<unsigned, 8> kShift{0, 0, 0, 1, 0, 2, 4, 6};
    const auto bits = static_cast<std::size_t>(m.bits);
    v = (v * kMultiply[bits]) >> kShift[bits];
    return static_cast<std::uint8_t>(v);
}

// Holds the state of one decoding pass: the current stored row for ReadStored, the position and
// window for ReadRunLength, and the ChunkedRow both write to. Source, layout, sink and name must
// outlive it, since it does not own them.
class BmpPixels {
public:
    BmpPixels(const ByteSource& source, const BmpLayout& layout, std::vector<Rgba> palette,
              PixelSink& sink, const std::string& name)
        : source_(source),
          l_(layout),
          name_(name),
          palette_(std::move(palette)),
          row_(sink),
          window_(source, name) {}

    std::optional<Failure> ReadStored() {
        bool useAlpha = false;
        if (l_.alpha.mask != 0) {
            // Whether alpha counts depends on the whole picture, so every row may have to be read
            // once before the first pixel can be passed on.
            const Result<bool> any = AnyAlpha();
            if (!any) {
                return any.failure();
            }
            useAlpha = any.value();
        }
        for (int y = 0; y < l_.height; ++y) {
            // In a bottom-up file of three rows, picture row 0 is stored row 2.
            const int stored = l_.topDown ? y : l_.height - 1 - y;
            if (auto failed = LoadRow(stored)) {
                return failed;
            }
            row_.Start(y, 0);
            for (int x = 0; x < l_.width; ++x) {
                Rgba pixel{};
                if (l_.bitsPerPixel <= 8) {
                    const unsigned index = IndexAt(x);
                    // The palette may hold fewer colours than the depth can name, as the layout
                    // accepts a short one when the header states no count.
                    if (index >= palette_.size()) {
                        return BadIndex(name_, index, palette_.size());
                    }
                    pixel = palette_[index];
                } else if (l_.bitsPerPixel == 24) {
                    const std::size_t at = 3 * static_cast<std::size_t>(x);
                    pixel = {Byte(stored_, at + 2), Byte(stored_, at + 1), Byte(stored_, at), 255};
                } else {
                    const std::uint32_t v = WordAt(x);
                    // Opaque when the file has no alpha mask or when AnyAlpha found nothing but
                    // zeros.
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
        const std::uint64_t size = source_.size();
        std::uint64_t p = l_.pixelOffset;
        StartRow(0);
        while (row_number_ < l_.height) {
            // The file's length is the only limit on p here, so it is tested before every step,
            // and before Need, which depends on it.
            if (p + 2 > size) {
                if (row_number_ == l_.height - 1 && x_ == l_.width) {
                    break;  // the last row is whole; only its end mark is missing
                }
                return Damaged(name_, "BMP", Tr("its pixels run past the end of the file"));
            }
            if (auto failed = window_.Need(p, 2)) {
                return failed;
            }
            const unsigned count = window_[p];
            const unsigned value = window_[p + 1];
            p += 2;
            if (count > 0) {
                // A run that passes the right edge is cut there and does not continue in the next
                // row; only the escapes change rows.
                for (unsigned i = 0; i < count && x_ < l_.width; ++i) {
                    // In RLE4 the two halves of the byte take turns, high half first: count 5 with
                    // value 0x12 gives 1, 2, 1, 2, 1.
                    const unsigned index = four ? (i % 2 == 0 ? value >> 4U : value & 15U) : value;
                    if (auto bad = Pixel(index)) {
                        return bad;
                    }
                }
                continue;
            }
            // A count of 0 makes the second byte an escape: 0, 1 and 2 have meanings of their own,
            // and from 3 up it is the number of literal pixels that follow.
            switch (value) {
                case 0:
                    EndRow();
                    break;
                case 1:
                    // Fills the rest of the picture; the last EndRow sets the row number to the
                    // height, which ends the outer loop as well.
                    while (row_number_ < l_.height) {
                        EndRow();
                    }
                    break;
                case 2: {
                    if (p + 2 > size) {
                        return Damaged(name_, "BMP", Tr("its pixels run past the end of the file"));
                    }
                    if (auto failed = window_.Need(p, 2)) {
                        return failed;
                    }
                    const int dx = window_[p];
                    const int dy = window_[p + 1];
                    p += 2;
                    // The target column is fixed before the rows are ended, since EndRow sets x_
                    // back to 0. A jump of 5 right and 2 up from column 10 fills the rest of this
                    // row and the whole next one, then 15 pixels of the row after.
                    const int x = x_ + dx;
                    // A jump may end just past the last column, where only an end mark can still
                    // follow to good effect, but not on a row beyond the last.
                    if (x > l_.width || row_number_ + dy >= l_.height) {
                        return Damaged(name_, "BMP", Tr("a jump leads outside the picture"));
                    }
                    for (int i = 0; i < dy; ++i) {
                        EndRow();
                    }
                    Skip(x - x_);
                    break;
                }
                default: {
                    // RLE4 packs two pixels a byte, rounded up: 5 pixels take 3 bytes, and the
                    // padding below makes that 4.
                    const std::size_t stored = four ? (value + 1) / 2 : value;
                    if (p + stored > size) {
                        return Damaged(name_, "BMP", Tr("its pixels run past the end of the file"));
                    }
                    if (auto failed = window_.Need(p, stored)) {
                        return failed;
                    }
                    // Pixels past the right edge are dropped, yet p still moves over all their
                    // bytes so that the next code is found.
                    for (unsigned i = 0; i < value && x_ < l_.width; ++i) {
                        const unsigned byte = window_[p + (four ? i / 2 : i)];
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
    // The stored row `stored` (counted from the file's first) into stored_; the last row's
    // padding may be missing.
    std::optional<Failure> LoadRow(int stored) {
        const std::uint64_t start =
            l_.pixelOffset + static_cast<std::uint64_t>(stored) * std::uint64_t{l_.stride};
        // Only the last stored row can come up short, and only in its padding, since ReadBmpLayout
        // required its pixels to be there. What stored_ holds in those places is not read as
        // pixels.
        const auto count =
            static_cast<std::size_t>(std::min<std::uint64_t>(l_.stride, source_.size() - start));
        stored_.resize(l_.stride, '\0');
        return ReadExactly(source_, stored_.data(), count, start, name_);
    }

    // Pixel x of the row in stored_.
    [[nodiscard]] unsigned IndexAt(int x) const {
        const auto ux = static_cast<std::size_t>(x);
        switch (l_.bitsPerPixel) {
            case 1:
                // The leftmost pixel is the highest bit: pixel 0 is shifted down by 7, pixel 7 by
                // 0.
                return (unsigned{Byte(stored_, ux / 8)} >> (7 - ux % 8)) & 1U;
            case 4:
                return (unsigned{Byte(stored_, ux / 2)} >> (ux % 2 == 0 ? 4U : 0U)) & 15U;
            default:
                return Byte(stored_, ux);
        }
    }

    // Only for 16 and 32 bits a pixel; the bytes are joined lowest first, to match the masks.
    [[nodiscard]] std::uint32_t WordAt(int x) const {
        const auto ux = static_cast<std::size_t>(x);
        if (l_.bitsPerPixel == 16) {
            const std::size_t at = 2 * ux;
            return Byte(stored_, at) | std::uint32_t{Byte(stored_, at + 1)} << 8U;
        }
        const std::size_t at = 4 * ux;
        return Byte(stored_, at) | std::uint32_t{Byte(stored_, at + 1)} << 8U |
               std::uint32_t{Byte(stored_, at + 2)} << 16U |
               std::uint32_t{Byte(stored_, at + 3)} << 24U;
    }

    // A 32-bit BMP whose alpha is 0 everywhere means no alpha at all.
    [[nodiscard]] Result<bool> AnyAlpha() {
        for (int row = 0; row < l_.height; ++row) {
            if (auto failed = LoadRow(row)) {
                return *failed;
            }
            for (int x = 0; x < l_.width; ++x) {
                // One pixel with any alpha settles it, so the search stops there. ReadStored loads
                // its rows again afterwards, since this pass overwrites stored_.
                if ((WordAt(x) & l_.alpha.mask) != 0) {
                    return true;
                }
            }
        }
        return false;
    }

    // Checks the index but not the column: the loops that call it keep x_ below the width.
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
        // The first colour exists, because the layout admits no palette picture without at least
        // one entry. n may be 0 when the row is already full.
        row_.AddRepeated(palette_[0].data(), n);
        x_ += n;
    }

    // Stored rows count from the bottom and the sink's from the top: in a picture of three rows,
    // stored row 0 goes to row 2.
    void StartRow(int number) {
        row_number_ = number;
        x_ = 0;
        row_.Start(l_.height - 1 - number, 0);
    }

    void EndRow() {
        // A row ended early is filled up first, so each finished row has its full width.
        Skip(l_.width - x_);
        row_.Flush();
        if (row_number_ + 1 < l_.height) {
            StartRow(row_number_ + 1);
        } else {
            // The height serves as the finished mark the loops in ReadRunLength test for; no row
            // is started outside the picture.
            row_number_ = l_.height;
        }
    }

    const ByteSource& source_;
    const BmpLayout& l_;
    const std::string& name_;
    std::vector<Rgba> palette_;
    ChunkedRow row_;
    Window window_;
    std::string stored_;  // one stored row
    int row_number_ = 0;  // stored rows, bottom first
    // The next column to fill in ReadRunLength, from 0 to the width; ReadStored does not use it.
    int x_ = 0;
};

}  // namespace

Result<ImageRows> ReadBmp(const ByteSource& source, const ImportOptions& options,
                          const std::string& name) {
    const Result<std::string> head = ReadHead(source, kBmpHeadBytes, name);
    if (!head) {
        return head.failure();
    }
    const Result<BmpLayout> layout = ReadBmpLayout(head.value(), source.size(), options, name);
    if (!layout) {
        return layout.failure();
    }
    // BmpPixels keeps a reference to this layout, so the result holding it has to stay alive until
    // decoding is over.
    const BmpLayout& l = layout.value();
    Result<std::vector<Rgba>> palette = Palette(source, l, name);
    if (!palette) {
        return palette.failure();
    }
    const std::unique_ptr<PixelSink> sink =
        MakePixelSink(options, l.width, l.height, l.width, l.height);
    BmpPixels pixels(source, l, std::move(palette.value()), *sink, name);
    const bool runLength = l.coding == BmpCoding::Rle8 || l.coding == BmpCoding::Rle4;
    if (auto failed = runLength ? pixels.ReadRunLength() : pixels.ReadStored()) {
        return *failed;
    }
    // Taken only after every row has been delivered; a failure along the way returns before this
    // and drops the sink with its partial picture.
    return sink->Picture();
}

}  // namespace pelmora::decoding
