// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/Picture.h"

#include <stb/stb_image.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>
#include <vector>

#include "cli/Input.h"
#include "core/BitmapFile.h"
#include "core/Layout.h"
#include "core/PictureRows.h"

namespace cli {
namespace {

using pelmora::kPictureHeight;
using pelmora::kPictureWidth;

constexpr std::int64_t kMaxPixels = 40'000'000;

pelmora::Failure Failure(const std::string& name, const std::string& reason) {
    return pelmora::InvalidContent(name, reason);
}

// Luminance 0..1 of a pixel composed over white.
double Luminance(const unsigned char* rgba) {
    const double alpha = rgba[3] / 255.0;
    const double y = (0.299 * rgba[0] + 0.587 * rgba[1] + 0.114 * rgba[2]) / 255.0;
    return y * alpha + (1.0 - alpha);
}

pelmora::ImageRows Pack(const std::vector<bool>& dark) {
    pelmora::ImageRows image{};
    for (int y = 0; y < kPictureHeight; ++y) {
        for (int x = 0; x < kPictureWidth; ++x) {
            if (dark[static_cast<std::size_t>(y * kPictureWidth + x)]) {
                const auto at = static_cast<std::size_t>(y) * pelmora::kRowBytes +
                                static_cast<std::size_t>(x / 8);
                image[at] = static_cast<char>(static_cast<unsigned char>(image[at]) |
                                              (0x80U >> static_cast<unsigned>(x % 8)));
            }
        }
    }
    return image;
}

// Scales the picture to fit 72×28 keeping its shape (each target pixel the average of the
// source area it covers), centres it on white and dithers it (Floyd–Steinberg).
std::vector<bool> FitAndDither(const unsigned char* rgba, int w, int h) {
    const double scale = std::min(double(kPictureWidth) / w, double(kPictureHeight) / h);
    const int tw = std::max(1, int(std::lround(w * scale)));
    const int th = std::max(1, int(std::lround(h * scale)));
    const int left = (kPictureWidth - tw) / 2;
    const int top = (kPictureHeight - th) / 2;

    std::vector<double> grey(static_cast<std::size_t>(kPictureWidth * kPictureHeight), 1.0);
    for (int ty = 0; ty < th; ++ty) {
        const double y0 = ty * double(h) / th;
        const double y1 = (ty + 1) * double(h) / th;
        for (int tx = 0; tx < tw; ++tx) {
            const double x0 = tx * double(w) / tw;
            const double x1 = (tx + 1) * double(w) / tw;
            double sum = 0;
            double area = 0;
            for (int sy = int(y0); sy < std::min(h, int(std::ceil(y1))); ++sy) {
                const double wy = std::min(y1, sy + 1.0) - std::max(y0, double(sy));
                for (int sx = int(x0); sx < std::min(w, int(std::ceil(x1))); ++sx) {
                    const double wx = std::min(x1, sx + 1.0) - std::max(x0, double(sx));
                    const double weight = wx * wy;
                    sum +=
                        weight *
                        Luminance(rgba + 4 * (std::size_t(sy) * std::size_t(w) + std::size_t(sx)));
                    area += weight;
                }
            }
            grey[static_cast<std::size_t>((top + ty) * kPictureWidth + left + tx)] =
                area > 0 ? sum / area : 1.0;
        }
    }

    std::vector<bool> dark(grey.size());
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
    return dark;
}

// The window's raw reading: the last 336 bytes, of a file or of all standard input.
pelmora::Result<pelmora::BitmapBlock> ReadRawTail(const std::string& path) {
    if (path != kStandardStream) {
        return pelmora::ReadBitmapTail(path);
    }
    const pelmora::Result<std::string> bytes = ReadInput(path);
    if (!bytes) {
        return bytes.failure();
    }
    const std::string& all = bytes.value();
    if (all.size() < pelmora::kBitmapBlockSize) {
        pelmora::Failure f;
        f.kind = pelmora::Failure::Kind::TooShort;
        f.path = path;
        f.size = all.size();
        f.limit = pelmora::kBitmapBlockSize;
        f.detail = "a 72×28 one-bit bitmap";
        return f;
    }
    return pelmora::FirstBytes<pelmora::kBitmapBlockSize>(
        std::string_view(all).substr(all.size() - pelmora::kBitmapBlockSize));
}

}  // namespace

Picture DecodePicture(std::string_view bytes, bool fit, const std::string& name) {
    int w = 0;
    int h = 0;
    int channels = 0;
    if (bytes.size() > static_cast<std::size_t>(std::numeric_limits<int>::max())) {
        return Failure(name, "the file is too large to be a picture");
    }
    // Checked before decoding, so a header that claims a huge picture costs no memory.
    if (stbi_info_from_memory(reinterpret_cast<const unsigned char*>(bytes.data()),
                              static_cast<int>(bytes.size()), &w, &h, &channels) == 0) {
        return Failure(name, std::string("it is not a picture this tool can read (") +
                                 stbi_failure_reason() + ")");
    }
    if (std::int64_t{w} * h > kMaxPixels) {
        return Failure(name, "the picture is " + std::to_string(w) + "×" + std::to_string(h) +
                                 " pixels, more than this tool reads");
    }
    const std::unique_ptr<unsigned char, void (*)(void*)> pixels(
        stbi_load_from_memory(reinterpret_cast<const unsigned char*>(bytes.data()),
                              static_cast<int>(bytes.size()), &w, &h, &channels, 4),
        stbi_image_free);
    if (!pixels) {
        return Failure(name, std::string("it is not a picture this tool can read (") +
                                 stbi_failure_reason() + ")");
    }
    if (!fit && (w != kPictureWidth || h != kPictureHeight)) {
        return Failure(name, "the picture is " + std::to_string(w) + "×" + std::to_string(h) +
                                 " pixels, not 72×28 (add --fit to scale it)");
    }
    if (!fit) {
        std::vector<bool> dark(static_cast<std::size_t>(w * h));
        for (std::size_t i = 0; i < dark.size(); ++i) {
            dark[i] = Luminance(pixels.get() + 4 * i) < 0.5;
        }
        return Pack(dark);
    }
    return Pack(FitAndDither(pixels.get(), w, h));
}

Picture ReadPicture(const std::string& path, const PictureOptions& options) {
    if (!options.autoDecode) {
        const pelmora::Result<pelmora::BitmapBlock> tail = ReadRawTail(path);
        if (!tail) {
            return tail.failure();
        }
        pelmora::ImageRows image = pelmora::RowsFromBitmapBlock(tail.value());
        if (options.invert) {
            image = pelmora::Inverted(image);
        }
        if (options.flip) {
            image = pelmora::RowsReversed(image);
        }
        return image;
    }
    const pelmora::Result<std::string> bytes = ReadInput(path);
    if (!bytes) {
        return bytes.failure();
    }
    return DecodePicture(bytes.value(), options.fit, path);
}

}  // namespace cli
