// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <string>

#include "core/PixelEdit.h"

namespace {

// Checks setting, clearing and reading single pixels in a 252-byte image of 28 rows, 9 bytes each.
// Columns 1 to 72 and rows 1 to 28 count from the top left, the leftmost pixel of a byte is its
// high bit, and a set bit is dark. One table pins pixels to a byte and mask; the other gives
// places outside the image, where nothing may change.
struct PixelCase {
    const char* name;
    int x, y;
    std::size_t byte;  // where the pixel sits, counted by hand from the row layout
    unsigned char mask;
};

class PixelEditTest : public ::testing::TestWithParam<PixelCase> {};

TEST_P(PixelEditTest, SetsAndClearsExactlyItsBit) {
    const PixelCase& c = GetParam();
    const std::string blank(252, '\0');
    const std::string dark = pelmora::WithPixel(blank, c.x, c.y, true);
    std::string expected = blank;
    expected[c.byte] = static_cast<char>(c.mask);
    EXPECT_EQ(dark, expected);
    EXPECT_TRUE(pelmora::PixelIsDark(dark, c.x, c.y));
    EXPECT_FALSE(pelmora::PixelIsDark(blank, c.x, c.y));

    // Starting from all ones shows that clearing leaves the neighbouring bits alone, which a blank
    // image could not reveal.
    const std::string full(252, '\xFF');
    std::string cleared = full;
    // The inversion is cut back to one byte: mask 0x08 gives 0xF7.
    cleared[c.byte] = static_cast<char>(0xFFU & ~unsigned(c.mask));
    EXPECT_EQ(pelmora::WithPixel(full, c.x, c.y, false), cleared);
    EXPECT_EQ(pelmora::WithPixel(dark, c.x, c.y, true), dark);  // painting again changes nothing
}

// For "inside", x = 13 and y = 5 give byte (5 - 1) * 9 + (13 - 1) / 8 = 37, and the remainder 4
// gives 0x80 >> 4 = 0x08.
INSTANTIATE_TEST_SUITE_P(
    Places, PixelEditTest,
    ::testing::Values(PixelCase{"top_left_is_the_first_bytes_high_bit", 1, 1, 0, 0x80},
                      PixelCase{"column_8_is_the_first_bytes_low_bit", 8, 1, 0, 0x01},
                      PixelCase{"column_9_starts_the_second_byte", 9, 1, 1, 0x80},
                      PixelCase{"top_right", 72, 1, 8, 0x01},
                      PixelCase{"row_2_starts_at_byte_9", 1, 2, 9, 0x80},
                      PixelCase{"inside", 13, 5, 4 * 9 + 1, 0x08},
                      PixelCase{"bottom_right_is_the_last_bytes_low_bit", 72, 28, 251, 0x01}),
    [](const auto& row) { return std::string(row.param.name); });

struct OutsideCase {
    const char* name;
    int x, y;
    std::size_t size;
};

class PixelOutsideTest : public ::testing::TestWithParam<OutsideCase> {};

TEST_P(PixelOutsideTest, ChangesNothing) {
    const OutsideCase& c = GetParam();
    const std::string image(c.size, '\x5A');
    // Both colours are tried because a stray write goes unseen if the bit already has that value.
    EXPECT_EQ(pelmora::WithPixel(image, c.x, c.y, true), image);
    EXPECT_EQ(pelmora::WithPixel(image, c.x, c.y, false), image);
    EXPECT_FALSE(pelmora::PixelIsDark(image, c.x, c.y));
    EXPECT_FALSE(pelmora::HoldsPixel(image, c.x, c.y));
}

// Size alone cannot rule out column 73: in row 5 it would land on byte 4 * 9 + 9 = 45, the start
// of row 6. The cut-short picture ends at byte 250, one before the byte its last pixel needs.
INSTANTIATE_TEST_SUITE_P(Outside, PixelOutsideTest,
                         ::testing::Values(OutsideCase{"column_0", 0, 5, 252},
                                           OutsideCase{"column_73", 73, 5, 252},
                                           OutsideCase{"row_0", 5, 0, 252},
                                           OutsideCase{"row_29", 5, 29, 252},
                                           OutsideCase{"no_picture", 5, 5, 0},
                                           OutsideCase{"a_picture_cut_short", 72, 28, 251}),
                         [](const auto& row) { return std::string(row.param.name); });

}  // namespace
