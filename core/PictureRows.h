// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <string_view>

#include "core/Bytes.h"
#include "core/Layout.h"

// The loader's and the previews' walks over the picture, with the pixel plot as a parameter:
// the window plots into its previews, the command-line tool and the tests pass their own.
namespace pelmora {

// Walks a 336-byte BMP pixel block as the loader reads it: keeps 9 of every 12 bytes and
// plots each pixel from (1, 28) upwards, so the file's first (bottom) row lands at y = 28.
// Returns the 252 kept bytes. plot(x, y, dark) is called 2,016 times.
template <class Plot>
std::string WalkBitmapBlock(std::string_view block, Plot&& plot) {
    std::string kept;
    kept.reserve(kImageSize);
    int x = 1;
    int y = kPictureHeight;
    for (std::size_t i = 1; i <= block.size(); ++i) {
        const auto byte = static_cast<unsigned char>(block[i - 1]);
        kept.push_back(static_cast<char>(byte));
        for (int bit = 7; bit >= 0; --bit) {
            plot(x, y, ((byte >> bit) & 1U) != 0);
            if (x >= kPictureWidth) {
                y -= 1;
                x = 1;
                i += 3;  // with the loop's own step, skips the row's three fill bytes
            } else {
                x += 1;
            }
        }
    }
    return kept;
}

// Walks the picture buffer as the phone shows it: first row at the top. Returns false when
// the buffer ended before 252 bytes (what was plotted up to there stays).
template <class Plot>
bool WalkPhonePicture(std::string_view image, Plot&& plot) {
    int x = 1;
    int y = 1;
    for (std::size_t i = 1; i <= kImageSize; ++i) {
        if (i > image.size()) {
            return false;
        }
        const auto byte = static_cast<unsigned char>(image[i - 1]);
        for (int bit = 7; bit >= 0; --bit) {
            plot(x, y, ((byte >> bit) & 1U) != 0);
            if (x >= kPictureWidth) {
                y += 1;
                x = 1;
            } else {
                x += 1;
            }
        }
    }
    return true;
}

// The picture bytes of a bitmap block, without plotting.
[[nodiscard]] ImageRows RowsFromBitmapBlock(const BitmapBlock& block);

// Every pixel inverted; empty when the buffer is not a whole picture.
[[nodiscard]] std::string Inverted(std::string_view image);
[[nodiscard]] ImageRows Inverted(const ImageRows& image);

// The rows in reverse order, each row's bytes unchanged (only the bytes that exist).
[[nodiscard]] std::string RowsReversed(std::string_view image);
[[nodiscard]] ImageRows RowsReversed(const ImageRows& image);

}  // namespace pelmora
