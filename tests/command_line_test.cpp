// SPDX-License-Identifier: GPL-3.0-or-later
#include "CoreTest.h"
#include "core/StoredMessage.h"

namespace {

// Runs a command-line conversion from loading the picture, through the text question, to the
// written file, and compares what the user was shown with what is on disk. The base class supplies
// the temporary folder, bitmap writer and recording platform. An answer has to be queued before
// the conversion starts, since the input box is answered during that call.
class CommandLineTest : public fixture::CoreTest {
protected:
    // The recording platform's fixed 24/04/2003 and 14:33:24, with dots for slashes and colons;
    // the two must change together.
    const std::string output = "24.04.2003-14.33.24-out.smi";
};

// A picture drawn in an editor (black first in the palette, rows bottom-up) comes out of
// the conversion the right way up and dark where it was dark.
TEST_F(CommandLineTest, ConvertsAnEditorsBitmapTheRightWayRound) {
    const auto picture = fixture::Glyphs();
    const auto path = Bmp("logo.bmp", fixture::OneBitBmp(picture));
    platform.answers.push_back("See you at 8");

    Module1::ConvertFromCommandLine(path.string());

    EXPECT_EQ(platform.prompts,
              std::vector<std::string>{"Введите текст смс-ки латинскими буквами (не более 109 "
                                       "символов)."});
    EXPECT_EQ(platform.messages,
              std::vector<std::string>{"Converted to < " + output +
                                       " >. Load to phone now and send as sms."});
    const std::string file = fixture::ReadFile(dir.path() / output);
    EXPECT_EQ(Module1::ImageData, fixture::PhoneRows(picture));
    // The 252 bytes of a 72 by 28 picture (72 * 28 / 8) lie in two pieces of 124 and 128 bytes,
    // with 48 other bytes between them (233 + 124 = 357, 405 - 357 = 48).
    EXPECT_EQ(file.substr(233, 124) + file.substr(405, 128), fixture::PhoneRows(picture));
    EXPECT_EQ(file.substr(57, 121), pelmora::View(pelmora::TextFieldFor("See you at 8")));
    EXPECT_EQ(platform.text1, "See you at 8");
}

TEST_F(CommandLineTest, CancelledInputBoxSendsOnlyTheSignature) {
    Module1::ConvertFromCommandLine(Bmp("a.bmp", std::string(336, '\0')).string());
    // With no answer queued the input box returns an empty string, so the 22-character signature
    // starts the 121-byte field and 99 spaces fill the rest.
    EXPECT_EQ(fixture::ReadFile(dir.path() / output).substr(57, 121),
              Module1::SignatureSuffix + std::string(99, ' '));
}

TEST_F(CommandLineTest, LongAnswerKeepsFirst99CharactersAndTheWholeSignature) {
    std::string answer;
    for (int i = 0; i < 109; ++i) {
        answer.push_back(static_cast<char>('a' + i % 26));
    }
    platform.answers.push_back(answer);
    Module1::ConvertFromCommandLine(Bmp("a.bmp", std::string(336, '\0')).string());
    // 99 + 22 = 121 fills the field exactly; the last ten of the 109 letters give way to the
    // signature.
    EXPECT_EQ(Module1::SmsText.view(), answer.substr(0, 99) + Module1::SignatureSuffix);
}

TEST_F(CommandLineTest, PictureThatDoesNotLoadIsReportedOnceAndNothingIsAsked) {
    Module1::ConvertFromCommandLine((dir.path() / "missing.bmp").string());
    ASSERT_EQ(platform.messages.size(), 1U);
    EXPECT_NE(platform.messages[0].find("missing.bmp"), std::string::npos);
    EXPECT_TRUE(platform.prompts.empty());
    EXPECT_TRUE(dir.Names().empty());
}

}  // namespace
