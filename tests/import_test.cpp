// SPDX-License-Identifier: GPL-3.0-or-later
// The picture import: pictures made in memory in every kind, written by writers of their own
// (BMP) or by the libraries' writers, read back and compared pixel by pixel; --fit against
// the whole-picture averaging it replaces; and every refusal with its reason.
#include <gtest/gtest.h>
#include <png.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <filesystem>
#include <functional>
#include <optional>

#include "BmpFixture.h"
#include "ImportWriters.h"
#include "core/Layout.h"
#include "core/ReadFile.h"
#include "core/import/Import.h"

namespace {

using writers::BmpCoding;
using writers::BmpKind;
using writers::GifKind;
using writers::Image;
using writers::JpegKind;
using writers::PngKind;
using writers::Rgba;

constexpr Rgba kBlack{0, 0, 0, 255};
constexpr Rgba kWhite{255, 255, 255, 255};
// The darks have luminances from 0 to about 0.24 and the lights from about 0.71 to 1, well away
// from the 0.5 threshold. A kind that rounds channels to a few bits or turns them to grey
// therefore leaves dark pixels dark and light ones light.
constexpr std::array<Rgba, 4> kDarks{
    {{0, 0, 0, 255}, {120, 0, 0, 255}, {0, 60, 140, 255}, {60, 60, 60, 255}}};
constexpr std::array<Rgba, 4> kLights{
    {{255, 255, 255, 255}, {200, 230, 255, 255}, {255, 255, 0, 255}, {180, 180, 180, 255}}};

// The marks are lopsided on purpose: a block in the top left corner, a diagonal from the top
// right, a bar at the bottom right and a pattern between. A picture read upside down would put the
// block in rows 22 to 27, and a mirrored one would put it at the right.
bool Dark(int x, int y) {
    return (x < 20 && y < 6) || x == 71 - y || (y == 27 && x > 50) ||
           (x > 24 && x < 48 && (x / 3 + y / 2) % 5 == 0);
}

// The 72×28 test picture: marks that show orientation, in 8 colours or in black and white.
Image Picture(bool colourful) {
    Image image{72, 28, {}};
    for (int y = 0; y < 28; ++y) {
        for (int x = 0; x < 72; ++x) {
            // Moves one shade on along a row and two from row to row, so neighbours differ: (0,0)
            // takes shade 0, (1,0) shade 1 and (0,1) shade 2.
            const auto shade = static_cast<std::size_t>((x + 2 * y) % 4);
            image.pixels.push_back(Dark(x, y) ? (colourful ? kDarks[shade] : kBlack)
                                              : (colourful ? kLights[shade] : kWhite));
        }
    }
    return image;
}

// Lays the pixel over white before judging it: whatever its colour, alpha 0 gives 1.0, and black
// with alpha 85 gives 1 - 1/3, about 0.67, which counts as light.
double Luminance(const Rgba& p) {
    const double alpha = p[3] / 255.0;
    return (0.299 * p[0] + 0.587 * p[1] + 0.114 * p[2]) / 255.0 * alpha + (1.0 - alpha);
}

// The message's picture of a 72×28 image: a set bit where it is dark.
pelmora::ImageRows Shown(const Image& image) {
    pelmora::ImageRows rows{};
    for (int y = 0; y < 28; ++y) {
        for (int x = 0; x < 72; ++x) {
            if (Luminance(image.at(x, y)) < 0.5) {
                // Nine bytes make a row and the highest bit is the leftmost pixel: x = 10, y = 1
                // sets bit 0x20 of byte 10. The byte goes through unsigned char because plain char
                // may be signed.
                auto& byte = rows[static_cast<std::size_t>(y * 9 + x / 8)];
                byte = static_cast<char>(static_cast<unsigned char>(byte) | (0x80U >> (x % 8)));
            }
        }
    }
    return rows;
}

// Turns the packed bits into 28 lines of 72 characters, so that a failed comparison prints two
// pictures a reader can set side by side instead of a list of bytes.
std::string Text(const pelmora::ImageRows& rows) {
    std::string text;
    for (std::size_t i = 0; i < rows.size() * 8; ++i) {
        text += ((unsigned{static_cast<unsigned char>(rows[i / 8])} >> (7 - i % 8)) & 1U) != 0
                    ? '#'
                    : '.';
        if (i % 72 == 71) {
            text += '\n';
        }
    }
    return text;
}

// Goes through the overload that takes bytes in memory. The name given here, "in.pic", is the one
// every refusal is later expected to carry.
pelmora::Result<pelmora::ImageRows> Import(const std::string& bytes, bool fit = false) {
    pelmora::ImportOptions options;
    options.fit = fit;
    return pelmora::ImportPicture(bytes, options, "in.pic");
}

// ---- Round trips ---------------------------------------------------------------------------

struct RoundTrip {
    const char* name;
    bool colourful;  // 8 colours, or black and white only
    std::function<std::string(const Image&)> write;
    // What a reader should see of the image written. It is the image itself unless the kind hides
    // part of it, as a transparent colour or a frame smaller than its screen does; those rows give
    // a function that predicts the result.
    std::function<Image(const Image&)> shows = [](const Image& image) { return image; };
    friend void PrintTo(const RoundTrip& c, std::ostream* os) { *os << c.name; }
};

// This helper and the three after it capture the kind by value, because the function they return
// runs in the test body, long after the temporary passed in here is gone.
std::function<std::string(const Image&)> AsBmp(BmpKind kind) {
    return [kind](const Image& image) { return writers::Bmp(image, kind); };
}
std::function<std::string(const Image&)> AsPng(PngKind kind) {
    return [kind](const Image& image) { return writers::Png(image, kind); };
}
std::function<std::string(const Image&)> AsGif(GifKind kind) {
    return [kind](const Image& image) { return writers::Gif(image, kind); };
}
std::function<std::string(const Image&)> AsJpeg(JpegKind kind) {
    return [kind](const Image& image) { return writers::Jpeg(image, kind); };
}

BmpKind Bmp(std::uint32_t header, int bits, BmpCoding coding = BmpCoding::Plain) {
    BmpKind kind;
    kind.headerSize = header;
    kind.bitsPerPixel = bits;
    kind.coding = coding;
    return kind;
}
// Works on its own copy of the kind, so a row can alter one setting in place and leave the rest as
// Bmp() set them.
BmpKind With(BmpKind kind, const std::function<void(BmpKind&)>& change) {
    change(kind);
    return kind;
}
// The masks stand in the order red, green, blue, alpha; an alpha mask of 0 means that the pixels
// carry no alpha.
BmpKind Masks(std::uint32_t header, int bits, std::array<std::uint32_t, 4> masks) {
    BmpKind kind = Bmp(header, bits, BmpCoding::Bitfields);
    kind.masks = masks;
    return kind;
}

// The first 72×28 image's colour at (0,0) made the transparent one: it shows as white.
Image FirstColourClear(const Image& image) {
    Image shown = image;
    for (Rgba& p : shown.pixels) {
        // Compares with the untouched source, not with the copy: the first step already overwrites
        // the copy's pixel 0, and after that no other pixel of that colour would match it.
        if (p == image.pixels[0]) {
            p = {0, 0, 0, 0};
        }
    }
    return shown;
}

// A GIF whose image is only the middle of its screen: what lies around it shows as white.
constexpr int kLeft = 5, kTop = 3, kRight = 7, kBottom = 4;
std::string FramedGif(const Image& image) {
    // With the margins 5, 7, 3 and 4 the inner image is 60×21. The same margins go into the kind
    // below, so that the screen comes back to 72×28 and passes the size check.
    Image inner{72 - kLeft - kRight, 28 - kTop - kBottom, {}};
    for (int y = kTop; y < 28 - kBottom; ++y) {
        for (int x = kLeft; x < 72 - kRight; ++x) {
            inner.pixels.push_back(image.at(x, y));
        }
    }
    GifKind kind;
    kind.left = kLeft;
    kind.top = kTop;
    kind.right = kRight;
    kind.bottom = kBottom;
    return writers::Gif(inner, kind);
}
Image Framed(const Image& image) {
    Image shown = image;
    for (int y = 0; y < 28; ++y) {
        for (int x = 0; x < 72; ++x) {
            // These bounds are the exact complement of the loops in FramedGif: the columns 5 to 64
            // and rows 3 to 23 stay, and all the rest turns white. Change the two together.
            if (x < kLeft || x >= 72 - kRight || y < kTop || y >= 28 - kBottom) {
                shown.pixels[static_cast<std::size_t>(y * 72 + x)] = kWhite;
            }
        }
    }
    return shown;
}

JpegKind Jpeg(const std::function<void(JpegKind&)>& change) {
    JpegKind kind;
    change(kind);
    return kind;
}

class RoundTripTest : public ::testing::TestWithParam<RoundTrip> {};

// Imports without fit, so each writer has to give exactly 72×28. Only dark or light is compared,
// not the colour, which is why a grey or a lossy kind can be held to the same expectation as the
// others.
TEST_P(RoundTripTest, ReadsEveryPixelAsWritten) {
    const Image image = Picture(GetParam().colourful);
    const auto picture = Import(GetParam().write(image));
    ASSERT_TRUE(picture.ok()) << pelmora::Describe(picture.failure());
    EXPECT_EQ(Text(picture.value()), Text(Shown(GetParam().shows(image))));
}

const std::array<std::uint32_t, 4> k565{0xF800, 0x07E0, 0x001F, 0};
const std::array<std::uint32_t, 4> k4444{0x0F00, 0x00F0, 0x000F, 0xF000};
// Named from the highest byte down. BMP words are little-endian, so the file holds alpha first,
// then red, green and blue. That differs from the plain 32-bit layout, and a reader that ignored
// the masks would mix up the channels.
const std::array<std::uint32_t, 4> kBgra{0x0000FF00, 0x00FF0000, 0xFF000000, 0x000000FF};

// The first number of each kind is the size of its header, which is what tells the BMP versions
// apart: 12, 16 and 64 for OS/2, and 40, 52, 56, 108 and 124 for Windows. The one-bit rows use the
// black and white picture, as two palette entries cannot hold eight colours.
INSTANTIATE_TEST_SUITE_P(
    Bmp, RoundTripTest,
    ::testing::Values(
        RoundTrip{"os2_1x_1bit", false, AsBmp(Bmp(12, 1))},
        RoundTrip{"os2_1x_4bit", true, AsBmp(Bmp(12, 4))},
        RoundTrip{"os2_1x_8bit", true, AsBmp(Bmp(12, 8))},
        RoundTrip{"os2_1x_24bit", true, AsBmp(Bmp(12, 24))},
        RoundTrip{"os2_2x_16byte_1bit", false, AsBmp(Bmp(16, 1))},
        RoundTrip{"os2_2x_64byte_8bit", true, AsBmp(Bmp(64, 8))},
        RoundTrip{"os2_2x_64byte_rle4", true, AsBmp(Bmp(64, 4, BmpCoding::Rle4))},
        RoundTrip{"v3_1bit", false, AsBmp(Bmp(40, 1))},
        RoundTrip{"v3_1bit_white_first", false,
                  AsBmp(With(Bmp(40, 1), [](BmpKind& k) { k.paletteInReverse = true; }))},
        RoundTrip{"v3_1bit_top_down", false,
                  AsBmp(With(Bmp(40, 1), [](BmpKind& k) { k.topDown = true; }))},
        RoundTrip{"v3_4bit", true, AsBmp(Bmp(40, 4))},
        RoundTrip{"v3_8bit", true, AsBmp(Bmp(40, 8))},
        RoundTrip{"v3_16bit_555", true, AsBmp(Bmp(40, 16))},
        RoundTrip{"v3_24bit", true, AsBmp(Bmp(40, 24))},
        RoundTrip{"v3_24bit_top_down", true,
                  AsBmp(With(Bmp(40, 24), [](BmpKind& k) { k.topDown = true; }))},
        RoundTrip{"v3_32bit", true, AsBmp(Bmp(40, 32))},
        RoundTrip{"v3_rle8", true, AsBmp(Bmp(40, 8, BmpCoding::Rle8))},
        RoundTrip{"v3_rle8_jumps", true,
                  AsBmp(With(Bmp(40, 8, BmpCoding::Rle8), [](BmpKind& k) { k.jumps = true; }))},
        RoundTrip{"v3_rle4", true, AsBmp(Bmp(40, 4, BmpCoding::Rle4))},
        RoundTrip{"v3_rle4_jumps", true,
                  AsBmp(With(Bmp(40, 4, BmpCoding::Rle4), [](BmpKind& k) { k.jumps = true; }))},
        RoundTrip{"v3_bitfields_565", true, AsBmp(Masks(40, 16, k565))},
        RoundTrip{"v3_alpha_bitfields_4444", true, AsBmp(Masks(40, 16, k4444))},
        RoundTrip{"v3_bitfields_32_bgra", true, AsBmp(Masks(40, 32, kBgra))},
        RoundTrip{"v2_52byte_bitfields_565", true, AsBmp(Masks(52, 16, k565))},
        RoundTrip{"v3_56byte_bitfields_4444", true, AsBmp(Masks(56, 16, k4444))},
        RoundTrip{"v4_1bit", false, AsBmp(Bmp(108, 1))},
        RoundTrip{"v4_8bit", true, AsBmp(Bmp(108, 8))},
        RoundTrip{"v5_16bit_555", true, AsBmp(Bmp(124, 16))},
        RoundTrip{"v5_bitfields_32_bgra", true, AsBmp(Masks(124, 32, kBgra))},
        RoundTrip{"v5_rle8", true, AsBmp(Bmp(124, 8, BmpCoding::Rle8))}),
    [](const auto& row) { return std::string(row.param.name); });

PngKind Png(int colourType, int depth, bool interlaced = false) {
    return PngKind{colourType, depth, interlaced};
}

// The grey rows may still use the colourful picture, except at one bit: the colours are lost, but
// each stays on its own side of the threshold. The interlaced rows have their pixels spread over
// seven passes, so a row is complete only after the last pass that touches it.
INSTANTIATE_TEST_SUITE_P(
    Png, RoundTripTest,
    ::testing::Values(
        RoundTrip{"grey_1bit", false, AsPng(Png(PNG_COLOR_TYPE_GRAY, 1))},
        RoundTrip{"grey_2bit", true, AsPng(Png(PNG_COLOR_TYPE_GRAY, 2))},
        RoundTrip{"grey_4bit", true, AsPng(Png(PNG_COLOR_TYPE_GRAY, 4))},
        RoundTrip{"grey_8bit", true, AsPng(Png(PNG_COLOR_TYPE_GRAY, 8))},
        RoundTrip{"grey_16bit", true, AsPng(Png(PNG_COLOR_TYPE_GRAY, 16))},
        RoundTrip{"grey_alpha_8bit", true, AsPng(Png(PNG_COLOR_TYPE_GRAY_ALPHA, 8))},
        RoundTrip{"grey_alpha_16bit", true, AsPng(Png(PNG_COLOR_TYPE_GRAY_ALPHA, 16))},
        RoundTrip{"rgb_8bit", true, AsPng(Png(PNG_COLOR_TYPE_RGB, 8))},
        RoundTrip{"rgb_16bit", true, AsPng(Png(PNG_COLOR_TYPE_RGB, 16))},
        RoundTrip{"rgba_8bit", true, AsPng(Png(PNG_COLOR_TYPE_RGB_ALPHA, 8))},
        RoundTrip{"rgba_16bit", true, AsPng(Png(PNG_COLOR_TYPE_RGB_ALPHA, 16))},
        RoundTrip{"palette_1bit", false, AsPng(Png(PNG_COLOR_TYPE_PALETTE, 1))},
        RoundTrip{"palette_4bit", true, AsPng(Png(PNG_COLOR_TYPE_PALETTE, 4))},
        RoundTrip{"palette_8bit", true, AsPng(Png(PNG_COLOR_TYPE_PALETTE, 8))},
        RoundTrip{"interlaced_rgba", true, AsPng(Png(PNG_COLOR_TYPE_RGB_ALPHA, 8, true))},
        RoundTrip{"interlaced_palette_1bit", false, AsPng(Png(PNG_COLOR_TYPE_PALETTE, 1, true))}),
    [](const auto& row) { return std::string(row.param.name); });

// The second value of a GifKind is the palette index made transparent, with -1 for none. Index 0
// goes with FirstColourClear, which expects every pixel coloured like the first one to show as
// white.
INSTANTIATE_TEST_SUITE_P(
    Gif, RoundTripTest,
    ::testing::Values(RoundTrip{"plain", true, AsGif({})},
                      RoundTrip{"interlaced", true, AsGif(GifKind{true, -1, 0, 0, 0, 0, false})},
                      RoundTrip{"local_colour_table", true,
                                AsGif(GifKind{false, -1, 0, 0, 0, 0, true})},
                      RoundTrip{"transparent_colour", true,
                                AsGif(GifKind{false, 0, 0, 0, 0, 0, false}), FirstColourClear},
                      RoundTrip{"image_inside_its_screen", true, FramedGif, Framed}),
    [](const auto& row) { return std::string(row.param.name); });

// Black and white only, because JPEG is lossy: the ringing around an edge shifts values, but from
// the two extremes it does not reach the threshold.
INSTANTIATE_TEST_SUITE_P(
    Jpeg, RoundTripTest,
    ::testing::Values(
        RoundTrip{"baseline", false, AsJpeg({})},
        RoundTrip{"grey", false, AsJpeg(Jpeg([](JpegKind& k) { k.grey = true; }))},
        RoundTrip{"adobe_cmyk", false, AsJpeg(Jpeg([](JpegKind& k) { k.cmyk = true; }))},
        RoundTrip{"progressive", false, AsJpeg(Jpeg([](JpegKind& k) { k.progressive = true; }))},
        RoundTrip{"progressive_64_scans", false, AsJpeg(Jpeg([](JpegKind& k) {
                      // The number of scans is one more than bandScans: 63 gives 64 and, in the
                      // next row, 99 gives 100, the most that is accepted. The refusals further
                      // down start at 101.
                      k.grey = true;
                      k.bandScans = 63;
                  }))},
        RoundTrip{"progressive_100_scans", false,
                  AsJpeg(Jpeg([](JpegKind& k) { k.bandScans = 99; }))},
        RoundTrip{"arithmetic", false, AsJpeg(Jpeg([](JpegKind& k) { k.arithmetic = true; }))},
        RoundTrip{"progressive_arithmetic", false, AsJpeg(Jpeg([](JpegKind& k) {
                      k.progressive = true;
                      k.arithmetic = true;
                  }))}),
    [](const auto& row) { return std::string(row.param.name); });

// ---- --fit ---------------------------------------------------------------------------------

// The whole-picture area averaging and dithering the streamed import replaces, kept as the
// oracle: each target pixel the average of the source area it covers, centred on white.
pelmora::ImageRows ReferenceFit(const Image& image) {
    const int w = image.width;
    const int h = image.height;
    // The smaller ratio wins, so that the whole picture fits. For 301×123 they are 0.239 and
    // 0.228; the second gives 69×28 and a left margin of 1. Without the lower bound of 1, a
    // picture of 5000×3 would round to a height of 0.
    const double scale = std::min(72.0 / w, 28.0 / h);
    const int tw = std::max(1, int(std::lround(w * scale)));
    const int th = std::max(1, int(std::lround(h * scale)));
    const int left = (72 - tw) / 2;
    const int top = (28 - th) / 2;
    // Everything begins as white, so the margins around a picture of another shape need no further
    // step, though they still take part in the dithering.
    std::vector<double> grey(std::size_t{72} * 28, 1.0);
    for (int ty = 0; ty < th; ++ty) {
        const double y0 = ty * double(h) / th;
        const double y1 = (ty + 1) * double(h) / th;
        for (int tx = 0; tx < tw; ++tx) {
            const double x0 = tx * double(w) / tw;
            const double x1 = (tx + 1) * double(w) / tw;
            double sum = 0;
            double area = 0;
            // Walks over the source pixels that the target pixel touches and weighs each by its
            // overlap. At 301 to 69 columns, target column 1 covers 4.36 to 8.72, so source column
            // 4 counts for 0.64, columns 5 to 7 for 1 and column 8 for 0.72. When enlarging, the
            // weights are simply fractions of one source pixel.
            for (int sy = int(y0); sy < std::min(h, int(std::ceil(y1))); ++sy) {
                const double wy = std::min(y1, sy + 1.0) - std::max(y0, double(sy));
                for (int sx = int(x0); sx < std::min(w, int(std::ceil(x1))); ++sx) {
                    const double wx = std::min(x1, sx + 1.0) - std::max(x0, double(sx));
                    sum += wx * wy * Luminance(image.at(sx, sy));
                    area += wx * wy;
                }
            }
            grey[static_cast<std::size_t>((top + ty) * 72 + left + tx)] =
                area > 0 ? sum / area : 1.0;
        }
    }
    pelmora::ImageRows rows{};
    for (int y = 0; y < 28; ++y) {
        for (int x = 0; x < 72; ++x) {
            const double value = grey[static_cast<std::size_t>(y * 72 + x)];
            // This is Floyd-Steinberg dithering. It depends on the order of the loops, left to
            // right and top to bottom, because the error goes only to pixels not yet decided.
            const double chosen = value < 0.5 ? 0.0 : 1.0;
            if (chosen == 0.0) {
                auto& byte = rows[static_cast<std::size_t>(y * 9 + x / 8)];
                byte = static_cast<char>(static_cast<unsigned char>(byte) | (0x80U >> (x % 8)));
            }
            // A grey of 0.4 becomes black and leaves an error of 0.4, of which 7/16, or 0.175,
            // goes to the pixel on its right. The four parts add up to 1; a part that would fall
            // outside the picture is dropped, not given to another neighbour.
            const double error = value - chosen;
            const auto spread = [&](int dx, int dy, double part) {
                if (x + dx >= 0 && x + dx < 72 && y + dy < 28) {
                    grey[static_cast<std::size_t>((y + dy) * 72 + x + dx)] += error * part;
                }
            };
            spread(1, 0, 7.0 / 16);
            spread(-1, 1, 3.0 / 16);
            spread(0, 1, 5.0 / 16);
            spread(1, 1, 1.0 / 16);
        }
    }
    return rows;
}

// Soft shading in up to 256 greys, so that every lossless kind can carry it.
Image Shading(int width, int height, bool withAlpha = false) {
    Image image{width, height, {}};
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const double u = double(x) / width;
            const double v = double(y) / height;
            // The product of sine and cosine lies between -1 and 1, so the result stays within 0
            // to 255 and fits the byte after rounding.
            const auto g = static_cast<std::uint8_t>(
                std::lround(127.5 + 127.5 * std::sin(9 * u + 4 * v * v) * std::cos(5 * v)));
            // The remainder is taken before the multiplication, so alpha is one of 0, 85, 170 and
            // 255. Pixel (1,0) gives 7 % 4 = 3 and is opaque, while (0,0) gives 0 and is clear.
            const auto a = static_cast<std::uint8_t>(withAlpha ? (x * 7 + y * 3) % 4 * 85 : 255);
            image.pixels.push_back({g, g, g, a});
        }
    }
    return image;
}

// Unlike RoundTrip this has no function for the expected picture, since the reference takes alpha
// from the image itself. Set withAlpha only for a kind that stores alpha; another would lose it
// and differ from the reference.
struct FitCase {
    const char* name;
    int width;
    int height;
    bool withAlpha;
    std::function<std::string(const Image&)> write;
    friend void PrintTo(const FitCase& c, std::ostream* os) { *os << c.name; }
};

class FitTest : public ::testing::TestWithParam<FitCase> {};

// Rows streamed in any order, chunk by chunk, give what the whole picture gave.
TEST_P(FitTest, StreamedAveragingMatchesTheWholePicture) {
    // The comparison is exact, dots included, although both sides work with sums of fractions. An
    // error of a few hundredths in one average can flip a dot, and the dithering then carries the
    // difference on, so the streamed averages have to follow the reference closely.
    const FitCase& c = GetParam();
    const Image image = Shading(c.width, c.height, c.withAlpha);
    const auto picture = Import(c.write(image), true);
    ASSERT_TRUE(picture.ok()) << pelmora::Describe(picture.failure());
    EXPECT_EQ(Text(picture.value()), Text(ReferenceFit(image)));
}

// 301×123 divides by neither 72 nor 28, so source pixels straddle the edges of target pixels in
// both directions. The two thin pictures shrink to a single row and a single column, 5×2 is
// enlarged 14 times to 70×28, and 72×28 keeps its scale of 1.
INSTANTIATE_TEST_SUITE_P(
    Kinds, FitTest,
    ::testing::Values(
        FitCase{"bmp_24bit", 301, 123, false, AsBmp(Bmp(40, 24))},
        FitCase{"bmp_24bit_top_down", 301, 123, false,
                AsBmp(With(Bmp(40, 24), [](BmpKind& k) { k.topDown = true; }))},
        FitCase{"bmp_8bit", 301, 123, false, AsBmp(Bmp(40, 8))},
        FitCase{"bmp_rle8_bottom_first", 301, 123, false, AsBmp(Bmp(40, 8, BmpCoding::Rle8))},
        FitCase{"bmp_32bit_alpha", 301, 123, true, AsBmp(Masks(124, 32, kBgra))},
        FitCase{"png_grey", 301, 123, false, AsPng(Png(PNG_COLOR_TYPE_GRAY, 8))},
        FitCase{"png_rgba_alpha", 301, 123, true, AsPng(Png(PNG_COLOR_TYPE_RGB_ALPHA, 8))},
        FitCase{"png_interlaced", 301, 123, true, AsPng(Png(PNG_COLOR_TYPE_RGB_ALPHA, 8, true))},
        FitCase{"gif", 301, 123, false, AsGif({})},
        FitCase{"gif_interlaced", 301, 123, false, AsGif(GifKind{true, -1, 0, 0, 0, 0, false})},
        FitCase{"wide_5000x3", 5000, 3, false, AsBmp(Bmp(40, 24))},
        FitCase{"tall_3x2000", 3, 2000, false, AsPng(Png(PNG_COLOR_TYPE_GRAY, 8))},
        FitCase{"small_5x2_enlarged", 5, 2, false, AsBmp(Bmp(40, 24))},
        FitCase{"exactly_72x28", 72, 28, false, AsPng(Png(PNG_COLOR_TYPE_GRAY, 8))}),
    [](const auto& row) { return std::string(row.param.name); });

// A large JPEG is decoded at 1/8 of its size and still lands where it should.
TEST(JpegFitTest, ReducedScaleKeepsTheShape) {
    Image image{720, 280, {}};
    for (int y = 0; y < 280; ++y) {
        for (int x = 0; x < 720; ++x) {
            // The edge at 360 falls on the border between target columns 35 and 36. At an eighth
            // of the size the picture is 90×35 and the edge lies at 45, which is again 36 × 1.25.
            image.pixels.push_back(x < 360 ? kBlack : kWhite);
        }
    }
    const auto picture = Import(writers::Jpeg(image, {}), true);
    ASSERT_TRUE(picture.ok()) << pelmora::Describe(picture.failure());
    std::string row = std::string(35, '#') + "??" + std::string(35, '.') + "\n";
    std::string expected;
    for (int y = 0; y < 28; ++y) {
        expected += row;
    }
    std::string shown = Text(picture.value());
    // The two columns beside the edge may go either way, as lossy coding and dithering blur it, so
    // they are masked before the comparison. The other 70 columns have to match.
    for (std::size_t i = 0; i < shown.size(); ++i) {
        if (expected[i] == '?') {
            shown[i] = '?';
        }
    }
    EXPECT_EQ(shown, expected);
}

// Changes one little-endian field in a copy, so calls can be nested to change several. An offset
// past the end throws through at(). The BMP fields patched below are 10 for the pixel offset, 14
// the header size, 18 the width, 22 the height, 30 the compression and 46 the colour count.
std::string Patched32(std::string bytes, std::size_t at, std::uint32_t value) {
    for (std::size_t i = 0; i < 4; ++i) {
        bytes.at(at + i) = static_cast<char>((value >> (8 * i)) & 0xFFU);
    }
    return bytes;
}

// ---- Reading as the rows are decoded -------------------------------------------------------

// A file's bytes handed out as a file hands them, the largest piece asked for recorded; past
// failAt a read fails as a failing disk does (EIO), or finds the file cut there.
class WatchedSource final : public pelmora::ByteSource {
public:
    explicit WatchedSource(std::string bytes) : bytes_(std::move(bytes)) {}

    // Keeps telling the full length even when cut is set, as the size of a file taken at opening
    // would. The reader can then notice that fewer bytes arrive than were promised.
    [[nodiscard]] std::uint64_t size() const override { return bytes_.size(); }
    [[nodiscard]] pelmora::Result<std::size_t> ReadAt(char* into, std::size_t count,
                                                      std::uint64_t from) const override {
        largest = std::max(largest, count);
        const std::string_view bytes(bytes_);
        // Tests the end of the request, so a read that stops exactly at failAt still succeeds,
        // while one that merely reaches across it fails or comes up short. With failAt unset
        // nothing fails.
        if (failAt && from + count > *failAt) {
            if (!cut) {
                // Names a different path on purpose: the test expects "in.pic" in the failure, so
                // the import has to put the picture's own name in its place.
                return pelmora::SystemFailure(pelmora::Failure::Step::Read, "/dev/sdz", EIO);
            }
            // Serves the request from the bytes before the cut, so it ends as a read of a
            // shortened file does. Here failAt must not exceed the size, or substr would no longer
            // cut anything.
            return pelmora::MemorySource(bytes.substr(0, *failAt)).ReadAt(into, count, from);
        }
        return pelmora::MemorySource(bytes).ReadAt(into, count, from);
    }

    // Mutable because ReadAt is const; it records the size asked for, not the size delivered.
    mutable std::size_t largest = 0;
    std::optional<std::uint64_t> failAt;
    bool cut = false;

private:
    std::string bytes_;
};

struct StreamCase {
    const char* name;
    std::function<std::string(const Image&)> write;
    friend void PrintTo(const StreamCase& c, std::ostream* os) { *os << c.name; }
};

class StreamTest : public ::testing::TestWithParam<StreamCase> {
protected:
    // Large enough to need many reads: as a 24-bit BMP it is 640 × 3 × 480 = 921,600 bytes of
    // pixels, against the 65,536 a single read may ask for.
    [[nodiscard]] std::string File() const { return GetParam().write(Shading(640, 480)); }
};

TEST_P(StreamTest, ReadsAPieceAtATimeWhatTheWholeFileGives) {
    const std::string file = File();
    const WatchedSource source(file);
    pelmora::ImportOptions fit;
    // Needed for the picture to get as far as its pixels; at 640×480 it would otherwise be refused
    // for its size.
    fit.fit = true;
    const auto streamed = pelmora::ImportPicture(source, fit, "in.pic");
    ASSERT_TRUE(streamed.ok()) << pelmora::Describe(streamed.failure());
    const auto whole = Import(file, true);
    ASSERT_TRUE(whole.ok());
    EXPECT_EQ(Text(streamed.value()), Text(whole.value()));
    // The limit of 64 KiB is what shows that the file is streamed: an importer that fetched all of
    // it in one read would give the same picture and fail only here.
    EXPECT_LE(source.largest, std::size_t{64} << 10U) << "of a file of " << file.size();
}

TEST_P(StreamTest, AFileThatFailsOrShrinksPartWayIsReportedAsSuch) {
    // The two ways of failing at half the file must stay distinct: a disk error keeps its kind and
    // its error number, while a file that became shorter is reported as changed, not as damaged.
    for (const bool cut : {false, true}) {
        WatchedSource source(File());
        source.failAt = source.size() / 2;
        source.cut = cut;
        pelmora::ImportOptions fit;
        fit.fit = true;
        const auto picture = pelmora::ImportPicture(source, fit, "in.pic");
        ASSERT_FALSE(picture.ok()) << "cut " << cut;
        EXPECT_EQ(picture.failure().path, "in.pic");
        if (cut) {
            EXPECT_EQ(picture.failure().kind, pelmora::Failure::Kind::Changed);
        } else {
            EXPECT_EQ(picture.failure().kind, pelmora::Failure::Kind::System);
            EXPECT_EQ(picture.failure().error, EIO);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, StreamTest,
    ::testing::Values(StreamCase{"bmp_24bit_bottom_up", AsBmp(Bmp(40, 24))},
                      StreamCase{"bmp_24bit_top_down",
                                 AsBmp(With(Bmp(40, 24), [](BmpKind& k) { k.topDown = true; }))},
                      StreamCase{"bmp_32bit_alpha", AsBmp(Masks(124, 32, kBgra))},
                      StreamCase{"bmp_8bit", AsBmp(Bmp(40, 8))},
                      StreamCase{"bmp_rle8", AsBmp(Bmp(40, 8, BmpCoding::Rle8))},
                      StreamCase{"png", AsPng(Png(PNG_COLOR_TYPE_RGB_ALPHA, 8))},
                      StreamCase{"png_interlaced", AsPng(Png(PNG_COLOR_TYPE_RGB_ALPHA, 8, true))},
                      StreamCase{"jpeg", AsJpeg({})},
                      StreamCase{"jpeg_progressive",
                                 AsJpeg(Jpeg([](JpegKind& k) { k.progressive = true; }))},
                      StreamCase{"gif", AsGif({})}),
    [](const auto& row) { return std::string(row.param.name); });

// A 108 MB picture, more than the tool reads whole, on disk as a sparse file of black pixels.
class LargeFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Takes the header of a 1×1 picture and claims 6000×6000 in it. That is 36 million pixels,
        // so it stays below the limit of 40 million that a refusal below tests.
        std::string header = Patched32(
            Patched32(writers::Bmp(Image{1, 1, {kBlack}}, Bmp(40, 24)), 18, 6000), 22, 6000);
        // Keeps the 14 bytes of file header and the 40 of picture header, and drops the one real
        // pixel.
        header.resize(54);
        fixture::WriteFile(path, header);
        // Growing the file fills it with zeros, which are black pixels. A row is 18,000 bytes, a
        // multiple of four, so it has no padding and the size is exact.
        std::filesystem::resize_file(path, 54 + std::uintmax_t{6000} * 3 * 6000);
    }
    // Must be declared before path, whose initialiser uses it; members are initialised in the
    // order of their declaration.
    fixture::TempDir dir;
    std::filesystem::path path = dir.path() / "large.bmp";
};

TEST_F(LargeFileTest, FitsItReadAsItIsDecoded) {
    const auto source = pelmora::OpenFileSource(path.string());
    ASSERT_TRUE(source.ok()) << pelmora::Describe(source.failure());
    pelmora::ImportOptions fit;
    fit.fit = true;
    const auto picture = pelmora::ImportPicture(*source.value(), fit, "large.bmp");
    ASSERT_TRUE(picture.ok()) << pelmora::Describe(picture.failure());
    std::string expected;
    for (int y = 0; y < 28; ++y) {
        // The square picture shrinks to 28×28, which leaves (72 - 28) / 2 = 22 white columns on
        // each side.
        expected += std::string(22, '.') + std::string(28, '#') + std::string(22, '.') + "\n";
    }
    EXPECT_EQ(Text(picture.value()), expected);
}

TEST_F(LargeFileTest, ShrinkingWhileReadIsRefused) {
    const auto source = pelmora::OpenFileSource(path.string());
    ASSERT_TRUE(source.ok());
    // Shortened to 1 MiB only after the source was opened. The header is still there and reads
    // well, so the failure has to come from the missing pixels.
    std::filesystem::resize_file(path, 1U << 20U);
    pelmora::ImportOptions fit;
    fit.fit = true;
    const auto picture = pelmora::ImportPicture(*source.value(), fit, "large.bmp");
    ASSERT_FALSE(picture.ok());
    EXPECT_EQ(pelmora::Describe(picture.failure()),
              "Cannot read \"large.bmp\": the file changed while it was being read.");
}

// ---- Refusals ------------------------------------------------------------------------------

std::string Cut(const std::string& bytes, std::size_t keep) {
    return bytes.substr(0, keep);
}
std::string BlackAndWhite(BmpKind kind) {
    return writers::Bmp(Picture(false), kind);
}

struct Refusal {
    const char* name;
    // A function rather than the bytes, so that a row's file is built when its test runs and not
    // when the table of rows is set up.
    std::function<std::string()> bytes;
    const char* reason;
    bool fitReadsIt = false;  // only the size is wrong
    friend void PrintTo(const Refusal& c, std::ostream* os) { *os << c.name; }
};

class RefusalTest : public ::testing::TestWithParam<Refusal> {};

TEST_P(RefusalTest, RefusesNamingTheFileAndTheReason) {
    // Runs every row with and without fit, because damage has to be refused for the same reason
    // either way. Only a row whose sole fault is its size is expected to be read once fit is on.
    for (const bool fit : {false, true}) {
        const auto picture = Import(GetParam().bytes(), fit);
        if (fit && GetParam().fitReadsIt) {
            EXPECT_TRUE(picture.ok()) << pelmora::Describe(picture.failure());
            continue;
        }
        ASSERT_FALSE(picture.ok()) << "fit " << fit;
        const pelmora::Failure& f = picture.failure();
        EXPECT_EQ(f.path, "in.pic");
        EXPECT_EQ(f.step, pelmora::Failure::Step::Read);
        const std::string sentence = pelmora::Describe(f);
        // Looks for a part of the sentence only, so a row can stop where a library's own wording
        // begins, as the ones ending in "libjpeg: " do.
        EXPECT_NE(sentence.find(GetParam().reason), std::string::npos)
            << sentence << " (fit " << fit << ")";
    }
}

std::string WithBadIndex() {
    std::string bmp = BlackAndWhite(Bmp(40, 8));
    // A row of 72 one-byte pixels needs no padding, so the last byte of the file is a pixel: the
    // right end of the top row, as rows are stored bottom up.
    bmp[bmp.size() - 1] = '\x07';  // a palette of 2 colours
    return bmp;
}

// Two colours, but LZW codes of 3 bits can name four: the last pixel names colour 3. A clear
// code before every two pixels keeps every code 3 bits long.
std::string GifWithBadIndex() {
    std::vector<unsigned> codes;
    for (int i = 0; i < 72 * 28; i += 2) {
        // Code 4 clears the table and 5 ends the data, as the smallest code size is 2 bits. Each
        // pair of pixels becomes 4, 0, 1, except the last, which becomes 4, 0, 3.
        codes.insert(codes.end(), {4, 0, i + 2 < 72 * 28 ? 1U : 3U});
    }
    codes.push_back(5);
    // Rounded up to whole bytes: 1008 pairs make 3024 codes and one more ends them, so 9075 bits
    // take 1135 bytes.
    std::string data((3 * codes.size() + 7) / 8, '\0');
    for (std::size_t n = 0; n < codes.size(); ++n) {
        for (std::size_t bit = 0; bit < 3; ++bit) {
            if (((codes[n] >> bit) & 1U) != 0) {
                // GIF packs codes from the lowest bit up, across byte borders: the third code
                // starts at bit 6 and puts its top bit into bit 0 of the next byte.
                const std::size_t at = 3 * n + bit;
                data[at / 8] =
                    static_cast<char>(static_cast<unsigned char>(data[at / 8]) | (1U << (at % 8)));
            }
        }
    }
    // The lengths are given because the literals hold zero bytes, where a plain literal would end.
    // These 19 bytes are the signature, the 72×28 screen and a palette of black and white; the
    // next 11 are the image's descriptor and the code size of 2.
    std::string gif("GIF89a\x48\0\x1c\0\x80\0\0\0\0\0\xff\xff\xff", 19);
    gif += std::string("\x2c\0\0\0\0\x48\0\x1c\0\0\x02", 11);
    // A block can hold at most 255 bytes, as one byte gives its length; 1135 bytes make four full
    // blocks and one of 115. The empty block after the loop ends the data.
    for (std::size_t i = 0; i < data.size(); i += 255) {
        const std::string block = data.substr(i, 255);
        gif += static_cast<char>(block.size());
        gif += block;
    }
    return gif + std::string("\0\x3b", 2);
}

std::string PngWithBadCrc() {
    std::string png = writers::Png(Picture(true), Png(PNG_COLOR_TYPE_RGB, 8));
    // Ten bytes on from the chunk's name lies six bytes inside its data. One flipped bit leaves
    // the length right and makes the checksum fail.
    png[png.find("IDAT") + 10] ^= 0x01;
    return png;
}

std::string JpegWithDamage() {
    std::string jpeg = writers::Jpeg(Picture(false), {});
    // The last scan's marker and header take at most 16 bytes, with four components, so 20 bytes
    // on is within the coded data.
    const std::size_t scan = jpeg.rfind("\xff\xda");
    for (std::size_t i = scan + 20; i < scan + 40; ++i) {
        jpeg[i] = '\xff';  // markers where entropy data should be
    }
    return jpeg;
}

// Most rows start from a sound file and spoil a single field, so that the reason given can only
// come from that field. The width 0xFFFFFFB8 is -72 as a signed number, and 7000×7000 is 49
// million pixels.
INSTANTIATE_TEST_SUITE_P(
    Bmp, RefusalTest,
    ::testing::Values(
        Refusal{"pixels_cut_short", [] { return Cut(BlackAndWhite(Bmp(40, 24)), 3000); },
                "it is a damaged BMP (its pixels run past the end of the file)"},
        Refusal{"last_row_cut_into",
                [] {
                    const std::string bmp = BlackAndWhite(Bmp(40, 1));
                    // A row of 72 bits takes 9 bytes and 3 of padding. Cutting 4 bytes removes the
                    // padding and one byte of pixels; cutting 3 would take no pixel at all.
                    return Cut(bmp, bmp.size() - 4);
                },
                "its pixels run past the end of the file"},
        Refusal{"header_cut_short", [] { return Cut(BlackAndWhite(Bmp(124, 1)), 100); },
                "the file ends inside its header"},
        Refusal{"pixel_offset_0", [] { return Patched32(BlackAndWhite(Bmp(40, 1)), 10, 0); },
                "its pixels start at byte 0, inside its headers"},
        Refusal{"pixel_offset_in_header",
                [] { return Patched32(BlackAndWhite(Bmp(40, 1)), 10, 40); },
                "its pixels start at byte 40, inside its headers"},
        Refusal{"pixel_offset_past_end",
                [] { return Patched32(BlackAndWhite(Bmp(40, 1)), 10, 100000); },
                "past the end of the file"},
        Refusal{"colour_count_2_to_32_minus_1",
                [] { return Patched32(BlackAndWhite(Bmp(40, 1)), 46, 0xFFFFFFFF); },
                "it claims 4294967295 colours, more than 1-bit pixels can name"},
        Refusal{"palette_over_the_pixels",
                [] { return Patched32(BlackAndWhite(Bmp(40, 8)), 46, 200); },
                "its palette of 200 colours does not fit before its pixels"},
        Refusal{"zero_height", [] { return Patched32(BlackAndWhite(Bmp(40, 1)), 22, 0); },
                "72×0 pixels, which holds no pixel"},
        Refusal{"negative_width",
                [] { return Patched32(BlackAndWhite(Bmp(40, 1)), 18, 0xFFFFFFB8); },
                "-72×28 pixels, which holds no pixel"},
        Refusal{"more_than_40_million_pixels",
                [] { return Patched32(Patched32(BlackAndWhite(Bmp(40, 1)), 18, 7000), 22, 7000); },
                "the picture is 7000×7000 pixels, more than this tool reads"},
        Refusal{"not_72x28_without_fit",
                [] { return Patched32(BlackAndWhite(Bmp(40, 1)), 22, 27); },
                "the picture is 72×27 pixels, not 72×28 (add --fit to scale it)", true},
        Refusal{"colour_beyond_the_palette", WithBadIndex,
                "a pixel names colour 7 of a palette of 2"},
        Refusal{"rle8_cut_short",
                [] {
                    const std::string bmp = BlackAndWhite(Bmp(40, 8, BmpCoding::Rle8));
                    return Cut(bmp, bmp.size() - 10);
                },
                "its pixels run past the end of the file"},
        Refusal{"rle8_jump_outside",
                [] {
                    std::string bmp = BlackAndWhite(Bmp(40, 8, BmpCoding::Rle8));
                    // Reads only the low byte of the pixel offset, which is enough while the
                    // palette is as short as this one.
                    const std::size_t offset = static_cast<unsigned char>(bmp[10]);
                    // The bytes 0 and 2 announce a jump, here 0 to the right and 64 rows on, in a
                    // picture that has only 28.
                    return bmp.replace(offset, 4, std::string("\0\2\0\x40", 4));
                },
                "a jump leads outside the picture"},
        Refusal{"rle_stored_top_down",
                [] {
                    return BlackAndWhite(
                        With(Bmp(40, 8, BmpCoding::Rle8), [](BmpKind& k) { k.topDown = true; }));
                },
                "a run-length coded BMP cannot be stored top down"},
        Refusal{"rle8_with_4_bits", [] { return Patched32(BlackAndWhite(Bmp(40, 4)), 30, 1); },
                "in RLE8 coding with 4 bits a pixel"},
        Refusal{"unknown_header_size", [] { return Patched32(BlackAndWhite(Bmp(40, 1)), 14, 20); },
                "with a header of 20 bytes"},
        Refusal{"two_planes",
                [] {
                    std::string bmp = BlackAndWhite(Bmp(40, 1));
                    bmp[26] = 2;
                    return bmp;
                },
                "it has 2 planes, not 1"},
        Refusal{"2_bits_a_pixel",
                [] {
                    std::string bmp = BlackAndWhite(Bmp(40, 1));
                    bmp[28] = 2;
                    return bmp;
                },
                "of 2 bits a pixel, which this tool does not read"},
        Refusal{"jpeg_inside", [] { return Patched32(BlackAndWhite(Bmp(40, 24)), 30, 4); },
                "holding a JPEG inside"},
        Refusal{"masks_all_empty",
                [] {
                    return BlackAndWhite(Masks(40, 16, {0, 0, 0, 0}));
                },
                "its colour masks are all empty"},
        Refusal{"mask_with_a_gap",
                [] {
                    // 0xF00F has the bits 0 to 3 and 12 to 15 set with a gap between, so a shift
                    // and a width cannot describe it.
                    return BlackAndWhite(Masks(40, 16, {0xF00F, 0x07E0, 0x001F, 0}));
                },
                "a colour mask is not one run of bits"},
        Refusal{"os2_huffman", [] { return Patched32(BlackAndWhite(Bmp(64, 1)), 30, 3); },
                "in OS/2 Huffman coding"}),
    [](const auto& row) { return std::string(row.param.name); });

// Headers that promise colour masks the file ends before: each is refused before a mask is read.
std::string MasksCutAt(std::uint32_t header, std::uint32_t compression, std::size_t keep) {
    // After a 40-byte header the masks start at byte 54, and the third ends at 66. A 52-byte
    // header holds those three itself, also up to 66; compression 6 adds an alpha mask from 66 to
    // 70. So keeping 62 bytes leaves two masks, and 68 leaves half of the alpha mask.
    const std::array<std::uint32_t, 4> masks{0xF800, 0x07E0, 0x001F, 0};
    return Cut(Patched32(BlackAndWhite(Masks(header, 16, masks)), 30, compression), keep);
}

INSTANTIATE_TEST_SUITE_P(
    BmpMasksCutShort, RefusalTest,
    ::testing::Values(
        Refusal{"v3_bitfields_at_its_header", [] { return MasksCutAt(40, 3, 54); },
                "the file ends inside its colour masks"},
        Refusal{"v3_bitfields_two_masks", [] { return MasksCutAt(40, 3, 62); },
                "the file ends inside its colour masks"},
        Refusal{"v3_alpha_bitfields_three_masks", [] { return MasksCutAt(40, 6, 66); },
                "the file ends inside its colour masks"},
        Refusal{"v2_alpha_bitfields_at_its_header", [] { return MasksCutAt(52, 6, 66); },
                "the file ends inside its colour masks"},
        Refusal{"v2_alpha_bitfields_half_its_alpha_mask", [] { return MasksCutAt(52, 6, 68); },
                "the file ends inside its colour masks"},
        Refusal{"v2_bitfields_inside_its_header", [] { return MasksCutAt(52, 3, 60); },
                "the file ends inside its header"},
        Refusal{"v2_alpha_bitfields_pixels_over_the_alpha_mask",
                [] { return Patched32(MasksCutAt(52, 6, 4096), 10, 66); },
                "its pixels start at byte 66, inside its headers"},
        Refusal{"v5_alpha_bitfields_inside_its_header", [] { return MasksCutAt(124, 6, 100); },
                "the file ends inside its header"}),
    [](const auto& row) { return std::string(row.param.name); });

// A baseline JPEG whose frame header says another process (and precision): libjpeg stops at
// the header, so what follows need not be coded that way.
std::string JpegFrame(unsigned char marker, unsigned char precision = 8) {
    std::string jpeg = writers::Jpeg(Picture(false), {});
    // Finds the baseline frame marker, FF C0. The byte after FF names the process; two bytes of
    // length follow, and then the precision at + 4.
    const std::size_t frame = jpeg.find("\xff\xc0");
    jpeg[frame + 1] = static_cast<char>(marker);
    jpeg[frame + 4] = static_cast<char>(precision);
    return jpeg;
}

// The second byte of the marker selects the reason: C1 extended, C3 and CB lossless, C5 and CF
// hierarchical. C8 is reserved and belongs to no process, so it is reported as damage rather than
// as a kind that is not read.
INSTANTIATE_TEST_SUITE_P(
    JpegKinds, RefusalTest,
    ::testing::Values(
        Refusal{"extended_12_bit", [] { return JpegFrame(0xC1, 12); },
                "it is a 12-bit JPEG, a kind this tool does not read"},
        Refusal{"lossless", [] { return JpegFrame(0xC3); },
                "it is a lossless JPEG, a kind this tool does not read"},
        Refusal{"lossless_16_bit", [] { return JpegFrame(0xC3, 16); }, "it is a lossless JPEG"},
        Refusal{"lossless_arithmetic", [] { return JpegFrame(0xCB); },
                "it is a lossless arithmetic-coded JPEG, a kind this tool"},
        Refusal{"hierarchical", [] { return JpegFrame(0xC5); }, "it is a hierarchical JPEG"},
        Refusal{"hierarchical_arithmetic", [] { return JpegFrame(0xCF); },
                "it is a hierarchical arithmetic-coded JPEG"},
        Refusal{"reserved_frame_marker_is_damage", [] { return JpegFrame(0xC8); },
                "it is a damaged JPEG (libjpeg: "}),
    [](const auto& row) { return std::string(row.param.name); });

INSTANTIATE_TEST_SUITE_P(
    Decoders, RefusalTest,
    ::testing::Values(
        Refusal{"png_crc_error", PngWithBadCrc, "it is a damaged PNG (libpng: IDAT: CRC error)"},
        Refusal{"png_cut_short",
                [] { return Cut(writers::Png(Picture(true), Png(PNG_COLOR_TYPE_RGB, 8)), 200); },
                "it is a damaged PNG (the file ends before its last row)"},
        Refusal{"png_without_its_header",
                [] { return std::string("\x89PNG\r\n\x1a\n\0\0\0\0IEND\xae\x42\x60\x82", 20); },
                "it does not begin with its header chunk"},
        Refusal{"png_not_72x28",
                [] {
                    // One column too wide, and otherwise a sound file, so fit is expected to read
                    // it.
                    Image image = Shading(73, 28);
                    return writers::Png(image, Png(PNG_COLOR_TYPE_GRAY, 8));
                },
                "the picture is 73×28 pixels, not 72×28 (add --fit to scale it)", true},
        Refusal{"jpeg_cut_short", [] { return Cut(writers::Jpeg(Picture(false), {}), 600); },
                "it is a damaged JPEG (libjpeg: "},
        Refusal{"jpeg_damaged_scan", JpegWithDamage, "it is a damaged JPEG (libjpeg: "},
        Refusal{"jpeg_101_scans",
                [] {
                    // One more than the accepted row with 99: this makes 101 scans, the first
                    // number over the limit.
                    return writers::Jpeg(Picture(false),
                                         Jpeg([](JpegKind& k) { k.bandScans = 100; }));
                },
                "it has more than 100 scans"},
        Refusal{"jpeg_190_scans",
                [] {
                    return writers::Jpeg(Picture(false),
                                         Jpeg([](JpegKind& k) { k.bandScans = 189; }));
                },
                "it has more than 100 scans"},
        Refusal{"gif_cut_short", [] { return Cut(writers::Gif(Picture(true), {}), 900); },
                "it is a damaged GIF (giflib: "},
        Refusal{"gif_without_an_image",
                [] { return std::string("GIF89a\x48\0\x1c\0\x80\0\0\0\0\0\xff\xff\xff\x3b", 20); },
                "it ends before its first image"},
        Refusal{"gif_image_outside_its_screen",
                [] {
                    std::string gif = writers::Gif(Picture(true), {});
                    // The image's descriptor follows the 13 bytes of the screen and a palette of
                    // 256 colours. Its first byte is the separator, so + 1 is the low byte of the
                    // left edge; 2 + 72 then goes beyond the 72 columns.
                    gif[13 + 3 * 256 + 1] = 2;  // the image two pixels to the right
                    return gif;
                },
                "its first image lies outside the picture"},
        Refusal{"gif_colour_beyond_the_palette", GifWithBadIndex,
                "a pixel names colour 3 of a palette of 2"}),
    [](const auto& row) { return std::string(row.param.name); });

INSTANTIATE_TEST_SUITE_P(
    Formats, RefusalTest,
    ::testing::Values(
        Refusal{"tga",
                [] {
                    // TGA files begin with no signature, so the header has to be plausible as a
                    // whole: type 2, 72×28 and 24 bits a pixel. The 6048 zero bytes behind it
                    // complete the picture.
                    return std::string("\0\0\2\0\0\0\0\0\0\0\0\0\x48\0\x1c\0\x18\0", 18) +
                           std::string(std::size_t{72} * 28 * 3, '\0');
                },
                "it is a TGA picture; the formats read are BMP, PNG, GIF and JPEG"},
        Refusal{"ppm_16bit",
                [] { return std::string("P6 6300 6300 65535\n") + std::string(1000, 'x'); },
                "it is a PPM picture; the formats read are BMP, PNG, GIF and JPEG"},
        Refusal{"hdr",
                [] { return std::string("#?RADIANCE\nFORMAT=32-bit_rle_rgbe\n\n-Y 9 +X 9\n"); },
                "it is an HDR picture;"},
        Refusal{
            "unknown", [] { return std::string("short"); },
            "it is not a picture of a known format; the formats read are BMP, PNG, GIF and JPEG"}),
    [](const auto& row) { return std::string(row.param.name); });

// ---- Detection -----------------------------------------------------------------------------

struct Detection {
    const char* name;
    std::string bytes;
    pelmora::PictureFormat format;
    // Empty when nothing was recognised. A known format that is not read has a name too, although
    // its format is Other; the refusal puts that name in its sentence.
    const char* formatName;
    friend void PrintTo(const Detection& c, std::ostream* os) { *os << c.name; }
};

class DetectTest : public ::testing::TestWithParam<Detection> {};

TEST_P(DetectTest, NamesTheFormatFromTheFirstBytes) {
    const pelmora::DetectedFormat found = pelmora::DetectPictureFormat(GetParam().bytes);
    EXPECT_EQ(found.format, GetParam().format);
    EXPECT_EQ(found.name, GetParam().formatName);
}

using Format = pelmora::PictureFormat;
// Signatures with zero bytes are built with an explicit length; from a bare literal the string
// would stop at the first zero and the test would check a shorter beginning. The last rows, of one
// byte and of none, make sure that nothing is matched beyond the end.
INSTANTIATE_TEST_SUITE_P(
    Signatures, DetectTest,
    ::testing::Values(
        Detection{"bmp", "BM\x3e\x01", Format::Bmp, "BMP"},
        Detection{"png", "\x89PNG\r\n\x1a\n", Format::Png, "PNG"},
        Detection{"gif87a", "GIF87a", Format::Gif, "GIF"},
        Detection{"gif89a", "GIF89a", Format::Gif, "GIF"},
        Detection{"jpeg", "\xff\xd8\xff\xe0", Format::Jpeg, "JPEG"},
        Detection{"pbm", "P4\n72 28\n", Format::Other, "PBM"},
        Detection{"pgm", "P5 72 28 255\n", Format::Other, "PGM"},
        Detection{"ppm", "P3\n", Format::Other, "PPM"},
        Detection{"pam", "P7\n", Format::Other, "PAM"},
        Detection{"pfm", "PF\n", Format::Other, "PFM"},
        Detection{"psd", std::string("8BPS\0\1", 6), Format::Other, "PSD"},
        Detection{"hdr", "#?RADIANCE\n", Format::Other, "HDR"},
        Detection{"pic", "\x53\x80\xf6\x34PICT", Format::Other, "PIC"},
        Detection{"tiff_intel", std::string("II*\0", 4), Format::Other, "TIFF"},
        Detection{"tiff_motorola", std::string("MM\0*", 4), Format::Other, "TIFF"},
        Detection{"webp", std::string("RIFF\0\0\0\0WEBPVP8 ", 16), Format::Other, "WebP"},
        Detection{"ico", std::string("\0\0\1\0\1\0", 6), Format::Other, "ICO"},
        Detection{"tga_truecolour", std::string("\0\0\2\0\0\0\0\0\0\0\0\0\x48\0\x1c\0\x18\0", 18),
                  Format::Other, "TGA"},
        Detection{"tga_colour_mapped",
                  std::string("\0\1\1\0\0\0\1\x18\0\0\0\0\x48\0\x1c\0\x08\0", 18), Format::Other,
                  "TGA"},
        Detection{"text", "hello, world", Format::Other, ""},
        Detection{"one_byte", "B", Format::Other, ""}, Detection{"nothing", "", Format::Other, ""}),
    [](const auto& row) { return std::string(row.param.name); });

}  // namespace
