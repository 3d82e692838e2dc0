// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <memory>

#include "core/Bytes.h"
#include "core/import/Import.h"

// Where the decoders put their pixels, a few at a time, so no decoded picture is ever held
// whole: the 72×28 result is built as the rows stream in.
namespace pelmora::decoding {

// Where a picture of width×height lands on 72×28 when fitted: its scaled size and offset.
struct FitBox {
    int width;
    int height;
    int left;
    int top;
};
[[nodiscard]] FitBox FitBoxFor(int width, int height);

class PixelSink {
public:
    virtual ~PixelSink() = default;
    // `count` RGBA pixels (8 bits a channel) of row y at x, x + step, x + 2·step, ... Every
    // pixel of the picture comes once; within a row the runs come left to right, and rows
    // that come top first give the same sums as a whole picture would.
    virtual void Put(int y, int x, int step, const std::uint8_t* rgba, int count) = 0;
    [[nodiscard]] virtual ImageRows Picture() const = 0;
};

// A sink for a picture of width×height, decoded at decodedWidth×decodedHeight (smaller for
// JPEG's reduced scales, else the same). Without fit the picture is 72×28.
[[nodiscard]] std::unique_ptr<PixelSink> MakePixelSink(const ImportOptions& options, int width,
                                                       int height, int decodedWidth,
                                                       int decodedHeight);

// Luminance 0..1 of a pixel composed over white.
[[nodiscard]] double Luminance(const std::uint8_t* rgba);

}  // namespace pelmora::decoding
