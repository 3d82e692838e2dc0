// SPDX-License-Identifier: GPL-3.0-or-later
#include "CoreTest.h"
#include "core/PictureRows.h"

namespace {

using fixture::RecordingPlatform;

// Loads bitmaps into Module1, applies SwapColor and SwapVert, and checks both the picture buffer
// and what the recording platform saw drawn on pic1 and pic2. Load has to come first, since the
// transforms work on Module1::ImageData: 28 rows of 9 bytes kept from a 336-byte block. The last
// test compares two ways of getting those bytes from random blocks and uses no fixture.
class TransformsTest : public fixture::CoreTest {
protected:
    void Load(const std::string& block) {
        ASSERT_TRUE(Module1::LoadBitmap(Bmp("t.bmp", block).string()));
    }
    // Values wrap after 255, but row r starts with 12 * r modulo 256, which differs for all 28
    // rows, so swapped rows can be told apart.
    static std::string Counting() {
        std::string block;
        for (int i = 0; i < 336; ++i) {
            block.push_back(static_cast<char>(i));
        }
        return block;
    }
};

TEST_F(TransformsTest, SwapColorInvertsEveryBit) {
    Load(std::string(336, '\x81'));
    Module1::SwapColor();
    // 0x81 is 10000001 and its inverse 0x7E is 01111110. The result has 252 bytes because 3
    // padding bytes in each of the 28 rows are dropped on loading.
    EXPECT_EQ(Module1::ImageData, std::string(252, '\x7E'));
}

TEST_F(TransformsTest, SwapColorOnBlankPictureDarkensAllOfPic2) {
    Load(std::string(336, '\0'));
    Module1::SwapColor();
    for (const std::string& row : RecordingPlatform::Rows(platform.pic2)) {
        EXPECT_EQ(row, std::string(72, '#'));
    }
}

TEST_F(TransformsTest, SwapVertReversesRowsAndKeepsEachRowsBytes) {
    Load(Counting());
    const std::string loaded = Module1::ImageData;
    Module1::SwapVert();
    // The last row starts at 27 * 9 = 243. Comparing 9 bytes at a time also shows that the order
    // within a row is kept, so the picture is flipped top to bottom and not rotated.
    EXPECT_EQ(Module1::ImageData.substr(0, 9), loaded.substr(243, 9));
    EXPECT_EQ(Module1::ImageData.substr(243, 9), loaded.substr(0, 9));
    for (std::size_t r = 0; r < 28; ++r) {
        EXPECT_EQ(Module1::ImageData.substr(r * 9, 9), loaded.substr((27 - r) * 9, 9)) << r;
    }
}

TEST_F(TransformsTest, EachIsItsOwnInverseAndTheyCommute) {
    Load(Counting());
    const std::string loaded = Module1::ImageData;
    Module1::SwapColor();
    Module1::SwapColor();
    EXPECT_EQ(Module1::ImageData, loaded);
    Module1::SwapVert();
    Module1::SwapVert();
    EXPECT_EQ(Module1::ImageData, loaded);

    // Nothing is reloaded between the two orders: the second starts from the loaded picture only
    // because each transform undoes itself, as checked above.
    Module1::SwapColor();
    Module1::SwapVert();
    const std::string colorThenVert = Module1::ImageData;
    Module1::SwapVert();
    Module1::SwapColor();  // undone: back to loaded
    Module1::SwapVert();
    Module1::SwapColor();
    EXPECT_EQ(Module1::ImageData, colorThenVert);
}

TEST_F(TransformsTest, AfterSwapVertBothPreviewsAgree) {
    Load(Counting());
    // Both sets of rows are copied before SwapVert, which redraws pic2. Right after loading, pic2
    // shows the rows of pic1 from bottom to top.
    const auto pic1 = RecordingPlatform::Rows(platform.pic1);
    auto pic2 = RecordingPlatform::Rows(platform.pic2);
    EXPECT_EQ(pic1, std::vector<std::string>(pic2.rbegin(), pic2.rend()));  // mirrored
    Module1::SwapVert();
    EXPECT_EQ(RecordingPlatform::Rows(platform.pic2), pic1);
}

TEST_F(TransformsTest, TransformsNeverDrawOnPic1) {
    Load(Counting());
    const auto pic1 = platform.pic1;
    // The plot count catches a redraw that puts the same dots back, which comparing the picture
    // alone would miss.
    const int plots = platform.plots1;
    Module1::SwapColor();
    Module1::SwapVert();
    Module1::SwapColor();
    EXPECT_EQ(platform.pic1, pic1);
    EXPECT_EQ(platform.plots1, plots);
}

// Without a picture each transform says so exactly once and the buffer stays empty.
TEST_F(TransformsTest, WithoutPictureEachReportsOnce) {
    for (const auto& transform : {Module1::SwapColor, Module1::SwapVert}) {
        // Messages add up on the platform, so they are cleared for each transform to check for
        // exactly one.
        platform.messages.clear();
        transform();
        EXPECT_EQ(platform.messages, std::vector<std::string>{"Open bmp file first"});
        EXPECT_TRUE(Module1::ImageData.empty());
        EXPECT_EQ(platform.plots2, 0);
    }
}

}  // namespace

namespace {

// The batch shortcut keeps exactly what the loader's pixel walk keeps.
TEST(PictureRowsTest, ShortcutKeepsWhatTheWalkKeeps) {
    std::string block(336, '\0');
    // A fixed seed gives the same 50 blocks on every run, so a failure can be repeated. Unsigned
    // overflow wraps by definition, and bits 16 to 23 are used because the low bits of such a
    // generator repeat after a short cycle.
    unsigned seed = 12345;
    for (int round = 0; round < 50; ++round) {
        for (char& c : block) {
            seed = seed * 1103515245U + 12345U;
            c = static_cast<char>(seed >> 16U);
        }
        EXPECT_EQ(pelmora::View(pelmora::RowsFromBitmapBlock(
                      pelmora::FirstBytes<pelmora::kBitmapBlockSize>(block))),
                  pelmora::WalkBitmapBlock(block, [](int, int, bool) {}));
    }
}

}  // namespace
