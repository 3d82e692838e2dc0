// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>

// A control's font as the forms ask for it: a family by name, a size in points, the weight
// and a character set. A toolkit takes what it can: Win32's CreateFont takes all four; Qt
// has no character set on a font, so there it only steers which substitute stands in for a
// family the system lacks.
enum class Charset : unsigned char {
    Ansi = 0,        // ANSI_CHARSET
    Default = 1,     // DEFAULT_CHARSET
    Cyrillic = 204,  // RUSSIAN_CHARSET
    Oem = 255,       // OEM_CHARSET: the console's code page, in fixed-pitch fonts
};

struct FontDescription {
    std::string name;  // UTF-8
    double pointSize = 8.25;
    bool bold = false;
    Charset charset = Charset::Default;
    friend bool operator==(const FontDescription&, const FontDescription&) = default;
};
