// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/PixelEdit.h"

#include "core/Layout.h"

namespace pelmora {
namespace {

// Reads and changes single pixels of a packed picture, one bit each. PixelIsDark and WithPixel ask
// HoldsPixel before they index, since the byte and mask helpers check nothing. Pixel (10, 2) is
// byte 10 with mask 0x40.
std::size_t ByteOf(int x, int y) {
    return static_cast<std::size_t>(y - 1) * kRowBytes + static_cast<std::size_t>(x - 1) / 8;
}

unsigned MaskOf(int x) {
    return 0x80U >> static_cast<unsigned>((x - 1) % 8);  // the most significant bit is leftmost
}

}  // namespace

bool HoldsPixel(std::string_view image, int x, int y) {
    return image.size() == kImageSize && x >= 1 && x <= kPictureWidth && y >= 1 &&
           y <= kPictureHeight;
}

bool PixelIsDark(std::string_view image, int x, int y) {
    return HoldsPixel(image, x, y) &&
           (static_cast<unsigned char>(image[ByteOf(x, y)]) & MaskOf(x)) != 0;
}

std::string WithPixel(std::string_view image, int x, int y, bool dark) {
    std::string out(image);
    // Also false for a buffer of another size, which then comes back as given.
    if (HoldsPixel(image, x, y)) {
        const auto byte = static_cast<unsigned char>(out[ByteOf(x, y)]);
        out[ByteOf(x, y)] = static_cast<char>(dark ? (byte | MaskOf(x)) : (byte & ~MaskOf(x)));
    }
    return out;
}

}  // namespace pelmora
