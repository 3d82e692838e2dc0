// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <string>

#include "core/Display.h"

namespace Module1 {

// The two previews the core draws into.
enum class PictureBox { Pic1, Pic2 };

// The colours the core plots with (0x00BBGGRR; system colours have the top bit set).
inline constexpr std::uint32_t vbButtonText = pelmora::kButtonTextColor;
inline constexpr std::uint32_t ScreenOrange = pelmora::kScreenOrange;  // the previews' background

// What the core needs from outside: the modal boxes, the clock, the two previews and the
// message text box. Texts are UTF-8.
class Platform {
public:
    virtual ~Platform() = default;

    // A modal message box with an OK button, no icon, titled "Pelmora".
    virtual void MsgBox(const std::string& prompt) = 0;
    // A modal input box with OK and Cancel; Cancel gives an empty text.
    virtual std::string InputBox(const std::string& prompt) = 0;
    // The current date as "dd/MM/yyyy" and time as "HH:mm:ss".
    virtual std::string Date() = 0;
    virtual std::string Time() = 0;
    // Plots one pixel (x 1..72, y 1..28) on a preview.
    virtual void PSet(PictureBox box, int x, int y, std::uint32_t color) = 0;
    // The message text box Text1, which keeps at most 99 characters (a line break counts 2).
    virtual void SetText1(const std::string& text) = 0;
    [[nodiscard]] virtual std::string Text1() = 0;
};

// Makes a platform the one in use for as long as the guard lives, then puts back the one
// before it, so the core never holds a platform that has gone. The program keeps one for its
// whole run, a test for its own.
class PlatformInUse {
public:
    explicit PlatformInUse(Platform& platform);
    ~PlatformInUse();
    PlatformInUse(const PlatformInUse&) = delete;
    PlatformInUse& operator=(const PlatformInUse&) = delete;

private:
    Platform* previous_;
};

// The platform in use; using the core without one is a programming fault and aborts.
[[nodiscard]] Platform& CurrentPlatform();

}  // namespace Module1
