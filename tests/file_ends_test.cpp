// SPDX-License-Identifier: GPL-3.0-or-later
// Both ends of a file from one opening: the raw reading takes a file's first bytes (to tell
// a picture format by) and its last 336 (the bitmap's rows), whole for a small file and in two
// reads for a large one; either way a file that shrinks while it is read is refused.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "BmpFixture.h"
#include "core/FileIo.h"

namespace {

namespace fs = std::filesystem;

std::string Counting(std::size_t length) {
    std::string bytes;
    for (std::size_t i = 0; i < length; ++i) {
        bytes.push_back(static_cast<char>(i * 7 % 251));
    }
    return bytes;
}

class FileEndsTest : public ::testing::TestWithParam<std::size_t> {
protected:
    fixture::TempDir dir;
};

TEST_P(FileEndsTest, HeadAndTailAreTheFilesOwnBytes) {
    const std::size_t length = GetParam();
    const std::string bytes = Counting(length);
    const fs::path path = dir.path() / "f.bmp";
    fixture::WriteFile(path, bytes);
    const pelmora::Result<pelmora::fileio::FileEnds> ends =
        pelmora::fileio::ReadEnds(path, 16, 336);
    ASSERT_TRUE(ends) << pelmora::Describe(ends.failure());
    EXPECT_EQ(ends.value().length, length);
    EXPECT_EQ(ends.value().head, bytes.substr(0, 16));
    EXPECT_EQ(ends.value().tail, length >= 336 ? bytes.substr(length - 336) : std::string());
}

// Around the bitmap's 336 rows, a header's 16 bytes, and the size read whole.
INSTANTIATE_TEST_SUITE_P(Lengths, FileEndsTest,
                         ::testing::Values(0, 15, 16, 335, 336, 351, 352, 398, 4096, 4097, 70000),
                         [](const auto& row) { return "bytes_" + std::to_string(row.param); });

class ShrinkingFileTest : public ::testing::TestWithParam<std::size_t> {
protected:
    fixture::TempDir dir;
};

TEST_P(ShrinkingFileTest, IsRefusedAsChanged) {
    const fs::path path = dir.path() / "f.bmp";
    fixture::WriteFile(path, Counting(GetParam()));
    pelmora::fileio::SetAfterLengthHook([](const fs::path& p) { fs::resize_file(p, 340); });
    const pelmora::Result<pelmora::fileio::FileEnds> ends =
        pelmora::fileio::ReadEnds(path, 16, 336);
    pelmora::fileio::SetAfterLengthHook(nullptr);
    ASSERT_FALSE(ends);
    EXPECT_EQ(ends.failure().kind, pelmora::Failure::Kind::Changed);
}

INSTANTIATE_TEST_SUITE_P(ReadWholeOrInTwo, ShrinkingFileTest, ::testing::Values(398, 70000),
                         [](const auto& row) { return "bytes_" + std::to_string(row.param); });

}  // namespace
