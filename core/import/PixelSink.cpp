// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/import/PixelSink.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "core/Layout.h"

namespace pelmora::decoding {
namespace {

// Reduces a stream of RGBA pixels to a 72×28 picture of one bit a pixel. MakePixelSink chooses the
// way: ExactSink decides each pixel as it arrives, while FitSink adds weighted luminance into
// target cells and leaves the averaging and dithering to Picture. Put therefore has to have
// delivered the whole picture before Picture is called. Both sinks end in Pack, which turns their
// dark flags into the bits of an ImageRows.
constexpr std::size_t kCells = std::size_t{kPictureWidth} * kPictureHeight;

// A set bit is a dark pixel and the leftmost pixel is a byte's highest bit: x = 10 sets 0x20 in
// the row's second byte. The image starts zeroed, so light pixels need no write.
ImageRows Pack(const std::array<bool, kCells>& dark) {
    ImageRows image{};
    for (int y = 0; y < kPictureHeight; ++y) {
        for (int x = 0; x < kPictureWidth; ++x) {
            if (dark[static_cast<std::size_t>(y * kPictureWidth + x)]) {
                const auto at =
                    static_cast<std::size_t>(y) * kRowBytes + static_cast<std::size_t>(x / 8);
                image[at] = static_cast<char>(static_cast<unsigned char>(image[at]) |
                                              (0x80U >> static_cast<unsigned>(x % 8)));
            }
        }
    }
    return image;
}

// A 72×28 picture as it is: each pixel dark below half luminance.
class ExactSink final : public PixelSink {
public:
    void Put(int y, int x, int step, const std::uint8_t* rgba, int count) override {
        for (int i = 0; i < count; ++i, x += step, rgba += 4) {
            // y and x index the array directly, so the picture must be exactly 72×28; that is why
            // the readers call CheckDimensions before they make a sink.
            dark_[static_cast<std::size_t>(y * kPictureWidth + x)] = Luminance(rgba) < 0.5;
        }
    }
    [[nodiscard]] ImageRows Picture() const override { return Pack(dark_); }

private:
    std::array<bool, kCells> dark_{};
};

// The stretch of source pixels one target pixel covers along one axis.
struct Span {
    double from;
    double to;
    int first;  // first source pixel it touches
    int end;    // one past the last
};

std::vector<Span> Spans(int target, int source) {
    std::vector<Span> spans(static_cast<std::size_t>(target));
    for (int t = 0; t < target; ++t) {
        Span& s = spans[static_cast<std::size_t>(t)];
        s.from = t * double(source) / target;
        s.to = (t + 1) * double(source) / target;
        s.first = int(s.from);
        s.end = std::min(source, int(std::ceil(s.to)));
    }
    return spans;
}

// A target column's source columns and their weights, worked out once: the first and the
// last may be covered in part; every one between counts whole (a weight of exactly 1).
struct Column {
    int first;
    int last;
    double firstWeight;
    double lastWeight;
};

std::vector<Column> Columns(const std::vector<Span>& spans) {
    std::vector<Column> columns;
    columns.reserve(spans.size());
    // The part of pixel sx, which runs from sx to sx + 1, that lies inside the span. For a span of
    // 0 to 1.39, pixel 0 weighs 1 and pixel 1 weighs 0.39. If a span touches a single pixel, both
    // weights are that same overlap.
    const auto weight = [](const Span& s, int sx) {
        return std::min(s.to, sx + 1.0) - std::max(s.from, double(sx));
    };
    for (const Span& s : spans) {
        columns.push_back({s.first, s.end - 1, weight(s, s.first), weight(s, s.end - 1)});
    }
    return columns;
}

// Each target pixel the average of the source area it covers, centred on white, then
// dithered (Floyd–Steinberg). Each cell adds its pixels row by row, left to right.
class FitSink final : public PixelSink {
public:
    FitSink(FitBox box, int decodedWidth, int decodedHeight)
        : box_(box),
          columns_(Columns(Spans(box.width, decodedWidth))),
          rows_(Spans(box.height, decodedHeight)) {}

    void Put(int y, int x, int step, const std::uint8_t* rgba, int count) override {
        // Working in blocks keeps the luminance buffer at a fixed size for any row width, and
        // computes each luminance once even if the row feeds several target rows.
        for (int done = 0; done < count; done += kBlock) {
            const int n = std::min(kBlock, count - done);
            for (int i = 0; i < n; ++i) {
                luminance_[static_cast<std::size_t>(i)] =
                    Luminance(rgba + std::ptrdiff_t{4} * (done + i));
            }
            for (int ty = 0; ty < box_.height; ++ty) {
                const Span& row = rows_[static_cast<std::size_t>(ty)];
                if (y >= row.first && y < row.end) {
                    // The share of this source row that falls to the target row. With 40 rows onto
                    // 28, source row 1 gives 0.43 to target row 0 and 0.57 to row 1.
                    const double wy = std::min(row.to, y + 1.0) - std::max(row.from, double(y));
                    AddRun(static_cast<std::size_t>(ty) * std::size_t(box_.width), wy,
                           x + done * step, step, n);
                }
            }
        }
    }

    [[nodiscard]] ImageRows Picture() const override {
        // Starting from white leaves the margins around the box white before dithering.
        std::vector<double> grey(kCells, 1.0);
        for (int ty = 0; ty < box_.height; ++ty) {
            for (int tx = 0; tx < box_.width; ++tx) {
                const auto cell = static_cast<std::size_t>(ty * box_.width + tx);
                grey[static_cast<std::size_t>((box_.top + ty) * kPictureWidth + box_.left + tx)] =
                    area_[cell] > 0 ? sum_[cell] / area_[cell] : 1.0;
            }
        }
        std::array<bool, kCells> dark{};
        // Rows go down and columns go right, so each error reaches only cells not yet decided. A
        // grey of 0.4 turns dark and passes 0.4 × 7/16 = 0.175 to its right, where another 0.4
        // becomes 0.575 and stays light.
        for (int y = 0; y < kPictureHeight; ++y) {
            for (int x = 0; x < kPictureWidth; ++x) {
                const auto i = static_cast<std::size_t>(y * kPictureWidth + x);
                const double value = grey[i];
                const double chosen = value < 0.5 ? 0.0 : 1.0;
                dark[i] = chosen == 0.0;
                const double error = value - chosen;
                auto spread = [&](int dx, int dy, double part) {
                    const int nx = x + dx;
                    const int ny = y + dy;
                    // Shares that fall outside the picture are dropped. ny needs no lower check,
                    // as dy is never negative.
                    if (nx >= 0 && nx < kPictureWidth && ny < kPictureHeight) {
                        grey[static_cast<std::size_t>(ny * kPictureWidth + nx)] += error * part;
                    }
                };
                spread(1, 0, 7.0 / 16);
                spread(-1, 1, 3.0 / 16);
                spread(0, 1, 5.0 / 16);
                spread(1, 1, 1.0 / 16);
            }
        }
        return Pack(dark);
    }

private:
    static constexpr int kBlock = 1024;

    // n luminances of one row, of source columns x, x + step, ..., into the row of cells.
    void AddRun(std::size_t cells, double wy, int x, int step, int n) {
        const int lastX = x + (n - 1) * step;
        std::size_t t = 0;
        // Columns are in order from left to right, so those ending before the run are passed over
        // once and the next loop stops at the first that starts after it.
        while (t < columns_.size() && columns_[t].last < x) {
            ++t;
        }
        for (; t < columns_.size() && columns_[t].first <= lastX; ++t) {
            const Column& c = columns_[t];
            // The first and one past the last index whose source column lies in c. With x = 4 and
            // step = 8, a column covering 10 to 20 gives begin 1 and end 3, source columns 12 and
            // 20. One covering 5 to 7 gives 1 and 1, so nothing is added.
            const int begin = c.first <= x ? 0 : (c.first - x + step - 1) / step;
            const int end = std::min(n, (c.last - x) / step + 1);
            double sum = sum_[cells + t];
            double area = area_[cells + t];
            for (int i = begin; i < end; ++i) {
                const int sx = x + i * step;
                const double wx = sx == c.first ? c.firstWeight : sx == c.last ? c.lastWeight : 1.0;
                const double weight = wx * wy;
                sum += weight * luminance_[static_cast<std::size_t>(i)];
                area += weight;
            }
            // Totals carry over between calls, so a cell can be filled by many rows, blocks or
            // interlace passes.
            sum_[cells + t] = sum;
            area_[cells + t] = area;
        }
    }

    FitBox box_;
    std::vector<Column> columns_;
    std::vector<Span> rows_;
    std::array<double, kBlock> luminance_{};
    // Weighted luminance and total weight of each cell, numbered by place in the box, not in the
    // picture. The box never exceeds 72×28, so kCells is enough.
    std::array<double, kCells> sum_{};
    std::array<double, kCells> area_{};
};

}  // namespace

double Luminance(const std::uint8_t* rgba) {
    // Each channel's share and each alpha's fraction, the same doubles as worked out per pixel.
    static constexpr auto kTable = [](double factor, double divisor) {
        std::array<double, 256> table{};
        for (std::size_t i = 0; i < table.size(); ++i) {
            table[i] = factor * double(i) / divisor;
        }
        return table;
    };
    static constexpr std::array<double, 256> kRed = kTable(0.299, 1.0);
    static constexpr std::array<double, 256> kGreen = kTable(0.587, 1.0);
    static constexpr std::array<double, 256> kBlue = kTable(0.114, 1.0);
    static constexpr std::array<double, 256> kAlpha = kTable(1.0, 255.0);
    const double alpha = kAlpha[rgba[3]];
    const double y = (kRed[rgba[0]] + kGreen[rgba[1]] + kBlue[rgba[2]]) / 255.0;
    // The missing part of the alpha counts as white: black at alpha 128 gives 0.498, just dark for
    // ExactSink, and at alpha 127 gives 0.502, light.
    return y * alpha + (1.0 - alpha);
}

// The tighter side sets one scale for both, and small pictures are enlarged. Both sides must be
// above zero. For 2000×5 the scale is 0.036, so the height rounds to 0 and is raised to 1, giving
// a 72×1 box at top 13.
FitBox FitBoxFor(int width, int height) {
    const double scale = std::min(double(kPictureWidth) / width, double(kPictureHeight) / height);
    FitBox box{};
    box.width = std::max(1, int(std::lround(width * scale)));
    box.height = std::max(1, int(std::lround(height * scale)));
    box.left = (kPictureWidth - box.width) / 2;
    box.top = (kPictureHeight - box.height) / 2;
    return box;
}

std::unique_ptr<PixelSink> MakePixelSink(const ImportOptions& options, int width, int height,
                                         int decodedWidth, int decodedHeight) {
    // The sizes are not used here, so without fit the decoder has to deliver the picture
    // unreduced, as ScaleFor does by returning 1.
    if (!options.fit) {
        return std::make_unique<ExactSink>();
    }
    return std::make_unique<FitSink>(FitBoxFor(width, height), decodedWidth, decodedHeight);
}

}  // namespace pelmora::decoding
