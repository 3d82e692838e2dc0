// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/PictureRows.h"

#include <algorithm>

namespace pelmora {

ImageRows RowsFromBitmapBlock(const BitmapBlock& block) {
    // What WalkBitmapBlock keeps, without visiting every pixel: the first 9 bytes of each
    // 12-byte row. Batches convert thousands of files, so the shortcut is worth its test.
    ImageRows kept{};
    for (std::size_t row = 0; row < kPictureHeight; ++row) {
        std::copy_n(block.begin() + static_cast<std::ptrdiff_t>(row * kStoredRowBytes), kRowBytes,
                    kept.begin() + static_cast<std::ptrdiff_t>(row * kRowBytes));
    }
    return kept;
}

ImageRows Inverted(const ImageRows& image) {
    return FirstBytes<kImageSize>(Inverted(View(image)));
}

ImageRows RowsReversed(const ImageRows& image) {
    return FirstBytes<kImageSize>(RowsReversed(View(image)));
}

std::string Inverted(std::string_view image) {
    if (image.size() < kImageSize) {
        return {};
    }
    std::string result(kImageSize, '\0');
    for (std::size_t i = 0; i < kImageSize; ++i) {
        result[i] = static_cast<char>(static_cast<unsigned char>(image[i]) ^ 0xFFU);
    }
    return result;
}

std::string RowsReversed(std::string_view image) {
    std::string result;
    result.reserve(image.size());
    // Row starts 244, 235, ..., 1 (1-based), as 0-based offsets.
    for (int s = static_cast<int>(kImageSize - kRowBytes + 1); s >= 1;
         s -= static_cast<int>(kRowBytes)) {
        const auto from = static_cast<std::size_t>(s - 1);
        if (from < image.size()) {
            result.append(image.substr(from, kRowBytes));
        }
    }
    return result;
}

}  // namespace pelmora
