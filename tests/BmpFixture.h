// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace fixture {

// A 72×28 picture as rows top to bottom, '#' dark and '.' clear (28 strings of 72).
using Picture = std::vector<std::string>;

enum class Palette { BlackFirst, WhiteFirst };

struct BmpOptions {
    std::uint32_t headerSize = 40;  // 40, 108 or 124: what editors write
    Palette palette = Palette::BlackFirst;
    bool topDown = false;
    std::uint8_t fillByte = 0;  // the three bytes that pad each row to 12
};

// A real one-bit BMP of the picture: file header, info header, two-colour palette and
// 12-byte rows. BlackFirst (what Paint writes) makes index 0 black, so a dark pixel is a
// clear bit, as the conversion from the command line expects.
[[nodiscard]] std::string OneBitBmp(const Picture& picture, const BmpOptions& options = {});

// Simple pictures that show where rows and bits land.
[[nodiscard]] Picture Blank();
[[nodiscard]] Picture Glyphs();  // a different mark in every row and column band

// The 252 bytes the loader keeps for this BMP: its stored rows in file order, bits as stored.
[[nodiscard]] std::string StoredRows(const std::string& bmp);

// ImageData as the phone shows it: rows top first, a set bit dark.
[[nodiscard]] std::string PhoneRows(const Picture& picture);

void WriteFile(const std::filesystem::path& path, const std::string& bytes);
[[nodiscard]] std::string ReadFile(const std::filesystem::path& path);

// A fresh empty folder under the system's temporary folder, removed by the destructor.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    [[nodiscard]] const std::filesystem::path& path() const { return path_; }
    [[nodiscard]] std::vector<std::string> Names() const;  // every entry, sorted

private:
    std::filesystem::path path_;
};

// Changes the current directory for the scope.
class ScopedCurrentDir {
public:
    explicit ScopedCurrentDir(const std::filesystem::path& dir);
    ~ScopedCurrentDir();
    ScopedCurrentDir(const ScopedCurrentDir&) = delete;
    ScopedCurrentDir& operator=(const ScopedCurrentDir&) = delete;

private:
    std::filesystem::path previous_;
};

}  // namespace fixture
