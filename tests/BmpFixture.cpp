// SPDX-License-Identifier: GPL-3.0-or-later
#include "BmpFixture.h"

#include <algorithm>
#include <atomic>
#include <fstream>
#include <random>
#include <stdexcept>

namespace fixture {
namespace {

// Builds one-bit BMP files of 72 by 28 pixels in memory and gives tests the files and folders to
// use them in. OneBitBmp writes headers and palette as little-endian fields, low byte first, then
// packs the picture through PackRow. PhoneRows packs the same rows with a fixed polarity, while
// StoredRows cuts the packed rows back out of a finished file. The two classes at the end undo in
// their destructors what their constructors did.
void Put16(std::string& out, std::uint32_t v) {
    out.push_back(static_cast<char>(v & 0xFFU));
    out.push_back(static_cast<char>((v >> 8U) & 0xFFU));
}

void Put32(std::string& out, std::uint32_t v) {
    Put16(out, v & 0xFFFFU);
    Put16(out, v >> 16U);
}

// The leftmost pixel takes the top bit: x = 10 lands in byte 1 as 0x80 >> 2 = 0x20. The row must
// hold at least 72 characters, as row[x] is not checked.
std::string PackRow(const std::string& row, bool setIsDark) {
    std::string bytes(9, '\0');
    for (std::size_t x = 0; x < 72; ++x) {
        const bool dark = row[x] == '#';
        if (dark == setIsDark) {
            bytes[x / 8] =
                static_cast<char>(static_cast<unsigned char>(bytes[x / 8]) | (0x80U >> (x % 8)));
        }
    }
    return bytes;
}

}  // namespace

std::string OneBitBmp(const Picture& picture, const BmpOptions& options) {
    const std::uint32_t paletteSize = 8;
    // With a 40-byte header the pixels start at 14 + 40 + 8 = 62, and the file is 62 + 336 = 398
    // bytes.
    const std::uint32_t offset = 14 + options.headerSize + paletteSize;
    const std::uint32_t imageSize = 336;
    std::string out;
    out += "BM";
    Put32(out, offset + imageSize);
    Put32(out, 0);
    Put32(out, offset);
    Put32(out, options.headerSize);
    Put32(out, 72);
    Put32(out, options.topDown ? static_cast<std::uint32_t>(-28) : 28U);
    Put16(out, 1);  // planes
    Put16(out, 1);  // bits per pixel
    Put32(out, 0);  // no compression
    Put32(out, imageSize);
    Put32(out, 2835);  // 72 dpi
    Put32(out, 2835);
    Put32(out, 2);  // colours used
    Put32(out, 0);
    // The fields so far make 40 bytes; five more and 48 zeros make 108, and the next block's 16
    // bytes make 124.
    if (options.headerSize >= 108) {
        Put32(out, 0);  // masks, unused for BI_RGB
        Put32(out, 0);
        Put32(out, 0);
        Put32(out, 0);
        Put32(out, 0x73524742);  // 'sRGB'
        out.append(36 + 12, '\0');
    }
    if (options.headerSize >= 124) {
        Put32(out, 4);  // intent
        out.append(12, '\0');
    }
    // The explicit length keeps the zero bytes, at which a plain literal would end.
    const std::string black("\0\0\0\0", 4);
    const std::string white("\xFF\xFF\xFF\0", 4);
    const bool blackFirst = options.palette == Palette::BlackFirst;
    out += blackFirst ? black + white : white + black;
    // Index 0 is the first palette entry: with black first a dark pixel is a clear bit.
    for (std::size_t i = 0; i < 28; ++i) {
        // Bottom-up files store the last row first, so i = 0 takes row 27.
        const std::size_t y = options.topDown ? i : 27 - i;
        out += PackRow(picture.at(y), !blackFirst);
        out.append(3, static_cast<char>(options.fillByte));
    }
    return out;
}

Picture Blank() {
    return Picture(28, std::string(72, '.'));
}

Picture Glyphs() {
    Picture p = Blank();
    for (std::size_t y = 0; y < 28; ++y) {
        for (std::size_t x = 0; x < 72; ++x) {
            // Row y has a run of y+1 dark pixels starting at column 2y, plus column 71 on
            // even rows: no two rows alike, and both ends of a row exercised.
            if ((x >= 2 * y && x < 3 * y + 1) || (x == 71 && y % 2 == 0) || (x == 0 && y < 3)) {
                p[y][x] = '#';
            }
        }
    }
    return p;
}

std::string StoredRows(const std::string& bmp) {
    // Counting from the end works for every header size. Under 336 bytes the subtraction wraps and
    // substr throws.
    const std::string block = bmp.substr(bmp.size() - 336);
    std::string rows;
    for (std::size_t r = 0; r < 28; ++r) {
        rows += block.substr(r * 12, 9);
    }
    return rows;
}

std::string PhoneRows(const Picture& picture) {
    std::string rows;
    for (const std::string& row : picture) {
        rows += PackRow(row, true);
    }
    return rows;
}

void WriteFile(const std::filesystem::path& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out) {
        throw std::runtime_error("cannot write fixture " + path.string());
    }
}

std::string ReadFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        throw std::runtime_error("cannot read " + path.string());
    }
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TempDir::TempDir() {
    // The counter tells apart folders made in one process; the random number tells processes
    // apart.
    static std::atomic<unsigned> counter{0};
    std::random_device seed;
    path_ = std::filesystem::temp_directory_path() /
            ("pelmora-test-" + std::to_string(seed()) + "-" + std::to_string(counter++));
    std::filesystem::create_directories(path_);
}

TempDir::~TempDir() {
    // With an error code, a failed removal does not throw out of the destructor.
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
}

std::vector<std::string> TempDir::Names() const {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(path_)) {
        names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

ScopedCurrentDir::ScopedCurrentDir(const std::filesystem::path& dir)
    : previous_(std::filesystem::current_path()) {
    // If this throws, the destructor does not run, and the directory has not changed.
    std::filesystem::current_path(dir);
}

ScopedCurrentDir::~ScopedCurrentDir() {
    std::error_code ec;
    std::filesystem::current_path(previous_, ec);
}

}  // namespace fixture
