// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QFont>
#include <QString>

class QWidget;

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
    QString name;
    double pointSize = 8.25;
    bool bold = false;
    Charset charset = Charset::Default;
    friend bool operator==(const FontDescription&, const FontDescription&) = default;
};

// The Qt font for a description: the family by name, so the system's own substitute stands
// in where it has no such family; an OEM character set asks for a fixed-pitch substitute.
[[nodiscard]] QFont ToQFont(const FontDescription& description);

// Gives the control the font and keeps the description with it.
void SetControlFont(QWidget& control, const FontDescription& description);

// What the control asked for with SetControlFont; a default description if it never did.
[[nodiscard]] FontDescription ControlFont(const QWidget& control);
