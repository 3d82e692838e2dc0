// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>
#include <deque>
#include <string>
#include <vector>

#include "core/Layout.h"
#include "core/module1/Platform.h"

namespace fixture {

// A platform that records what the core shows and draws, answers input boxes from a queue
// and tells a fixed date and time.
class RecordingPlatform : public Module1::Platform {
public:
    static constexpr int kWidth = 73;
    static constexpr int kHeight = 41;
    // What a preview's pixel holds: 0 never drawn, else the colour last plotted.
    using Surface = std::array<std::array<std::uint32_t, kWidth>, kHeight>;

    std::vector<std::string> messages;
    std::vector<std::string> prompts;
    std::deque<std::string> answers;
    std::string date = "24/04/2003";
    std::string time = "14:33:24";
    std::string text1;
    Surface pic1{};
    Surface pic2{};
    int plots1 = 0;
    int plots2 = 0;

    void MsgBox(const std::string& prompt) override { messages.push_back(prompt); }
    std::string InputBox(const std::string& prompt) override {
        prompts.push_back(prompt);
        if (answers.empty()) {
            return {};
        }
        std::string answer = answers.front();
        answers.pop_front();
        return answer;
    }
    std::string Date() override { return date; }
    std::string Time() override { return time; }
    void PSet(Module1::PictureBox box, int x, int y, std::uint32_t color) override {
        Surface& s = box == Module1::PictureBox::Pic1 ? pic1 : pic2;
        s.at(static_cast<std::size_t>(y)).at(static_cast<std::size_t>(x)) = color;
        ++(box == Module1::PictureBox::Pic1 ? plots1 : plots2);
    }
    // Keeps the first kTextMaxLength characters, as the window's text box does (ASCII in these
    // tests).
    void SetText1(const std::string& text) override {
        text1 = text.substr(0, pelmora::kTextMaxLength);
    }
    std::string Text1() override { return text1; }

    // The preview as '#'/'.' rows y = 1..28, x = 1..72 ('?' where nothing was drawn).
    [[nodiscard]] static std::vector<std::string> Rows(const Surface& s) {
        std::vector<std::string> rows;
        for (std::size_t y = 1; y <= 28; ++y) {
            std::string row;
            for (std::size_t x = 1; x <= 72; ++x) {
                const std::uint32_t c = s[y][x];
                row += c == Module1::vbButtonText ? '#' : c == Module1::ScreenOrange ? '.' : '?';
            }
            rows.push_back(row);
        }
        return rows;
    }
};

}  // namespace fixture
