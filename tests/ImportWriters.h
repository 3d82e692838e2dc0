// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

// Writers of the formats the import reads, for round trips: a BMP writer of the tests' own
// (every header, depth and coding) and libpng, libjpeg and giflib's own writers.
namespace writers {

using Rgba = std::array<std::uint8_t, 4>;

struct Image {
    int width = 0;
    int height = 0;
    std::vector<Rgba> pixels;  // rows top first
    [[nodiscard]] const Rgba& at(int x, int y) const {
        return pixels[static_cast<std::size_t>(y * width + x)];
    }
};

enum class BmpCoding { Plain, Rle8, Rle4, Bitfields };

struct BmpKind {
    std::uint32_t headerSize = 40;  // 12, 16, 40, 52, 56, 64, 108, 124
    int bitsPerPixel = 24;
    BmpCoding coding = BmpCoding::Plain;
    bool topDown = false;
    std::array<std::uint32_t, 4> masks{};  // red, green, blue, alpha for Bitfields
    bool paletteInReverse = false;         // the colours in the opposite order
    bool jumps = false;                    // run-length rows start with a jump over index 0
};

// The image's colours go into the palette in order of first use (at most 2^bits).
[[nodiscard]] std::string Bmp(const Image& image, const BmpKind& kind);

struct PngKind {
    int colourType = 6;  // PNG_COLOR_TYPE_*
    int depth = 8;
    bool interlaced = false;
};
[[nodiscard]] std::string Png(const Image& image, const PngKind& kind);

struct JpegKind {
    int quality = 100;
    bool grey = false;
    bool cmyk = false;
    bool progressive = false;
    bool arithmetic = false;  // arithmetic coding instead of Huffman's
    int bandScans = 0;  // progressive scans of one coefficient each, instead (up to 63 a component)
};
[[nodiscard]] std::string Jpeg(const Image& image, const JpegKind& kind);

struct GifKind {
    bool interlaced = false;
    int transparent = -1;  // index
    int left = 0;          // the image on a screen this much larger
    int top = 0;
    int right = 0;
    int bottom = 0;
    bool localMap = false;
};
[[nodiscard]] std::string Gif(const Image& image, const GifKind& kind);

}  // namespace writers
