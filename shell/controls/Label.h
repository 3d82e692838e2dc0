// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <string>

#include "shell/controls/Control.h"

// A caption. A label takes no mouse input: what lies under it does not get it either.
class Label : public Control {
public:
    enum class Alignment { Left, Center };

    Label(Control& parent, const std::string& caption = std::string());

    void SetCaption(const std::string& caption);
    [[nodiscard]] std::string Caption() const;
    void SetAlignment(Alignment alignment);
    // Transparent: what lies under the label shows around its letters.
    void SetTransparent(bool transparent);
    void SetForeColor(std::uint32_t color);  // 0x00BBGGRR
    // A caption too long for one line breaks between its words.
    void SetWordWrap(bool wrap);
    // With shrinking on, a caption wider than the label is drawn in a smaller size of its font,
    // down to 4.5 points, so it reads whole rather than cut at both ends.
    void SetShrinkToFit(bool shrink);
    // A caption wider than room twips takes smaller sizes of its font, down to 6 points, until
    // it fits: the whole caption shows whatever the desktop's default font is.
    void ShrinkFontToFit(int room);
};
