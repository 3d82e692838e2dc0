// SPDX-License-Identifier: GPL-3.0-or-later
#include <filesystem>
#include <fstream>
#include <functional>

#include "CoreTest.h"
#include "core/FilePath.h"

namespace {

using fixture::BmpOptions;
using fixture::Palette;
using fixture::RecordingPlatform;

class LoaderTest : public fixture::CoreTest {};

struct LayoutCase {
    const char* name;
    BmpOptions options;
    friend void PrintTo(const LayoutCase& c, std::ostream* os) { *os << c.name; }
};

class LoaderLayoutTest : public LoaderTest, public ::testing::WithParamInterface<LayoutCase> {};

// Whatever header an editor wrote, the loader keeps the stored rows' first 9 bytes in file
// order and draws Pic1 upright (file's first row at the bottom) with the bits as stored.
TEST_P(LoaderLayoutTest, KeepsStoredRowsAndDrawsBothPreviews) {
    const std::string bmp = fixture::OneBitBmp(fixture::Glyphs(), GetParam().options);
    ASSERT_TRUE(Module1::LoadBitmap(Bmp("in.bmp", bmp).string()));

    const std::string stored = fixture::StoredRows(bmp);
    EXPECT_EQ(Module1::ImageData, stored);
    EXPECT_TRUE(platform.messages.empty());

    const auto pic1 = RecordingPlatform::Rows(platform.pic1);
    const auto pic2 = RecordingPlatform::Rows(platform.pic2);
    for (std::size_t r = 0; r < 28; ++r) {
        for (std::size_t x = 0; x < 72; ++x) {
            const auto byte = static_cast<unsigned char>(stored[r * 9 + x / 8]);
            const char expected = ((byte >> (7 - x % 8)) & 1U) != 0 ? '#' : '.';
            ASSERT_EQ(pic1[27 - r][x], expected) << "Pic1 row " << r << " column " << x;
            ASSERT_EQ(pic2[r][x], expected) << "Pic2 row " << r << " column " << x;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    EditorLayouts, LoaderLayoutTest,
    ::testing::Values(LayoutCase{"header40_black_first", {40, Palette::BlackFirst, false, 0}},
                      LayoutCase{"header108_offset130", {108, Palette::BlackFirst, false, 0}},
                      LayoutCase{"header124", {124, Palette::WhiteFirst, false, 0}},
                      LayoutCase{"white_first", {40, Palette::WhiteFirst, false, 0}},
                      LayoutCase{"fill_bytes_never_kept", {40, Palette::BlackFirst, false, 0xA5}},
                      LayoutCase{"top_down_rows_as_stored", {40, Palette::BlackFirst, true, 0}}),
    [](const auto& row) { return std::string(row.param.name); });

TEST_F(LoaderTest, OffsetsOfTheCommonHeadersAreWhatEditorsWrite) {
    EXPECT_EQ(fixture::OneBitBmp(fixture::Blank(), {40}).size(), 62U + 336U);
    EXPECT_EQ(fixture::OneBitBmp(fixture::Blank(), {108}).size(), 130U + 336U);
}

TEST_F(LoaderTest, ZeroFirstRowLandsAtTheBottomOfPic1AndTheTopOfPic2) {
    std::string block(336, '\xFF');
    std::fill_n(block.begin(), 12, '\0');
    ASSERT_TRUE(Module1::LoadBitmap(Bmp("rows.bmp", "BM-header-ignored" + block).string()));

    EXPECT_EQ(Module1::ImageData, std::string(9, '\0') + std::string(243, '\xFF'));
    const auto pic1 = RecordingPlatform::Rows(platform.pic1);
    const auto pic2 = RecordingPlatform::Rows(platform.pic2);
    EXPECT_EQ(pic1[27], std::string(72, '.'));
    EXPECT_EQ(pic1[0], std::string(72, '#'));
    EXPECT_EQ(pic2[0], std::string(72, '.'));
    EXPECT_EQ(pic2[27], std::string(72, '#'));
}

TEST_F(LoaderTest, FileOfExactly336BytesIsReadFromItsFirstByte) {
    std::string block(336, '\0');
    block[0] = '\x80';
    block[333] = '\x01';  // last row's ninth byte; 334-335 are fill
    ASSERT_TRUE(Module1::LoadBitmap(Bmp("exact.bmp", block).string()));
    EXPECT_EQ(Module1::ImageData[0], '\x80');
    EXPECT_EQ(Module1::ImageData[251], '\0');
    EXPECT_EQ(Module1::ImageData[243 + 8], '\0');
    block[332] = '\x01';
    ASSERT_TRUE(Module1::LoadBitmap(Bmp("exact.bmp", block).string()));
    EXPECT_EQ(Module1::ImageData[251], '\x01');
}

TEST_F(LoaderTest, SecondLoadReplacesTheBufferAndRedrawsEveryPosition) {
    ASSERT_TRUE(Module1::LoadBitmap(Bmp("a.bmp", std::string(336, '\xFF')).string()));
    platform.pic1 = {};
    platform.pic2 = {};
    ASSERT_TRUE(Module1::LoadBitmap(Bmp("b.bmp", std::string(336, '\0')).string()));

    EXPECT_EQ(Module1::ImageData, std::string(252, '\0'));
    for (const auto& surface : {platform.pic1, platform.pic2}) {
        for (const std::string& row : RecordingPlatform::Rows(surface)) {
            EXPECT_EQ(row, std::string(72, '.'));  // no '?': every position drawn again
        }
    }
}

TEST_F(LoaderTest, LargeSparseFileLoadsFromItsTail) {
    const auto path = dir.path() / "huge.bmp";
    fixture::WriteFile(path, "");
    std::filesystem::resize_file(path, std::uintmax_t{3} << 30U);  // 3 GiB of holes
    {
        std::fstream f(path, std::ios::in | std::ios::out | std::ios::binary);
        f.seekp(-336, std::ios::end);
        f.write("\x7F", 1);
    }
    ASSERT_TRUE(Module1::LoadBitmap(path.string()));
    EXPECT_EQ(Module1::ImageData[0], '\x7F');
}

struct BadInput {
    const char* name;
    std::function<std::string(const std::filesystem::path& dir)> make;  // returns the path
    const char* reason;
    friend void PrintTo(const BadInput& c, std::ostream* os) { *os << c.name; }
};

class LoaderFailureTest : public LoaderTest, public ::testing::WithParamInterface<BadInput> {};

// A failed load names the file and the reason and leaves the picture and previews as they
// were, so nothing the user had is lost.
TEST_P(LoaderFailureTest, ReportsAndKeepsThePreviousPicture) {
    ASSERT_TRUE(Module1::LoadBitmap(Bmp("good.bmp", std::string(336, '\x5A')).string()));
    const std::string before = Module1::ImageData;
    const auto pic1 = platform.pic1;
    const auto pic2 = platform.pic2;
    const int plots = platform.plots1 + platform.plots2;

    const std::string path = GetParam().make(dir.path());
    EXPECT_FALSE(Module1::LoadBitmap(path));

    ASSERT_EQ(platform.messages.size(), 1U);
    EXPECT_NE(platform.messages[0].find("\"" + path + "\""), std::string::npos)
        << platform.messages[0];
    EXPECT_NE(platform.messages[0].find(GetParam().reason), std::string::npos)
        << platform.messages[0];
    EXPECT_EQ(Module1::ImageData, before);
    EXPECT_EQ(platform.pic1, pic1);
    EXPECT_EQ(platform.pic2, pic2);
    EXPECT_EQ(platform.plots1 + platform.plots2, plots);
}

std::string MakeFile(const std::filesystem::path& path, std::size_t size) {
    fixture::WriteFile(path, std::string(size, 'x'));
    return path.string();
}

INSTANTIATE_TEST_SUITE_P(
    BadInputs, LoaderFailureTest,
    ::testing::Values(
        BadInput{"missing", [](const auto& d) { return (d / "nope.bmp").string(); },
                 "No such file or directory"},
        BadInput{"folder",
                 [](const auto& d) {
                     std::filesystem::create_directory(d / "pics.bmp");
                     return (d / "pics.bmp").string();
                 },
                 "it is a folder"},
        BadInput{"empty", [](const auto& d) { return MakeFile(d / "empty.bmp", 0); },
                 "the file is empty"},
        BadInput{"one_byte_short", [](const auto& d) { return MakeFile(d / "short.bmp", 335); },
                 "335 bytes long"},
        BadInput{"no_name", [](const auto&) { return std::string(); }, "no file name was given"}),
    [](const auto& row) { return std::string(row.param.name); });

TEST_F(LoaderTest, PathWithSpacesAndNonAsciiLettersLoads) {
    const auto path = dir.path() / std::filesystem::path(u8"мой логотип é.bmp");
    fixture::WriteFile(path, std::string(336, '\x11'));
    ASSERT_TRUE(Module1::LoadBitmap(pelmora::Utf8FromPath(path)));
    EXPECT_EQ(Module1::ImageData, std::string(252, '\x11'));
}

TEST_F(LoaderTest, PhonePreviewWithoutPictureReportsOnceAndDrawsNothing) {
    Module1::DrawPhonePreview();
    EXPECT_EQ(platform.messages, std::vector<std::string>{"Open bmp file first"});
    EXPECT_EQ(platform.plots2, 0);
}

}  // namespace
