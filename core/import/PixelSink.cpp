// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/import/PixelSink.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <vector>

#include "core/Layout.h"

namespace pelmora::decoding {
namespace {

constexpr std::size_t kCells = std::size_t{kPictureWidth} * kPictureHeight;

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

// Each target pixel the average of the source area it covers, centred on white, then
// dithered (Floyd–Steinberg). Each cell adds its pixels row by row, left to right.
class FitSink final : public PixelSink {
public:
    FitSink(FitBox box, int decodedWidth, int decodedHeight)
        : box_(box),
          columns_(Spans(box.width, decodedWidth)),
          rows_(Spans(box.height, decodedHeight)) {}

    void Put(int y, int x, int step, const std::uint8_t* rgba, int count) override {
        for (int ty = 0; ty < box_.height; ++ty) {
            const Span& row = rows_[static_cast<std::size_t>(ty)];
            if (y < row.first || y >= row.end) {
                continue;
            }
            const double wy = std::min(row.to, y + 1.0) - std::max(row.from, double(y));
            const std::size_t cells = static_cast<std::size_t>(ty) * std::size_t(box_.width);
            std::size_t tx = 0;
            int sx = x;
            const std::uint8_t* pixel = rgba;
            for (int i = 0; i < count; ++i, sx += step, pixel += 4) {
                while (tx < columns_.size() && columns_[tx].end <= sx) {
                    ++tx;
                }
                const double luminance = Luminance(pixel);
                for (std::size_t t = tx; t < columns_.size() && columns_[t].first <= sx; ++t) {
                    const Span& column = columns_[t];
                    const double wx =
                        std::min(column.to, sx + 1.0) - std::max(column.from, double(sx));
                    const double weight = wx * wy;
                    sum_[cells + t] += weight * luminance;
                    area_[cells + t] += weight;
                }
            }
        }
    }

    [[nodiscard]] ImageRows Picture() const override {
        std::vector<double> grey(kCells, 1.0);
        for (int ty = 0; ty < box_.height; ++ty) {
            for (int tx = 0; tx < box_.width; ++tx) {
                const auto cell = static_cast<std::size_t>(ty * box_.width + tx);
                grey[static_cast<std::size_t>((box_.top + ty) * kPictureWidth + box_.left + tx)] =
                    area_[cell] > 0 ? sum_[cell] / area_[cell] : 1.0;
            }
        }
        std::array<bool, kCells> dark{};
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
    FitBox box_;
    std::vector<Span> columns_;
    std::vector<Span> rows_;
    std::array<double, kCells> sum_{};
    std::array<double, kCells> area_{};
};

}  // namespace

double Luminance(const std::uint8_t* rgba) {
    const double alpha = rgba[3] / 255.0;
    const double y = (0.299 * rgba[0] + 0.587 * rgba[1] + 0.114 * rgba[2]) / 255.0;
    return y * alpha + (1.0 - alpha);
}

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
    if (!options.fit) {
        return std::make_unique<ExactSink>();
    }
    return std::make_unique<FitSink>(FitBoxFor(width, height), decodedWidth, decodedHeight);
}

}  // namespace pelmora::decoding
