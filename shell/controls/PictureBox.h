// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>

#include "shell/controls/Control.h"
#include "shell/controls/Picture.h"

// A picture box: a persistent 32-bit image of its own that keeps what is drawn into it and is
// painted 1:1. Colours are 0x00BBGGRR; a value with the top bit set is a system colour.
class PictureBox : public Control {
public:
    // Without a parent the box is a window of its own that is never shown: a picture to read.
    explicit PictureBox(Control* parent = nullptr);

    // Clears the persistent image to the background colour at the box's size (set it first).
    void SetBackColor(std::uint32_t color);
    // Holds the picture; with autoSize the box takes the picture's size.
    void SetPicture(const Picture& picture, bool autoSize = true);
    // The persistent image as it is now.
    [[nodiscard]] Picture Image() const;
    void PSet(int x, int y, std::uint32_t color);
    // The persistent image as GetPixel reads it; valid until the image next changes.
    [[nodiscard]] mDeclare::HDC hDC() const;

    // Positions are the box's pixels, the places PSet draws at.
    MouseEvent MouseDown;
    MouseEvent MouseMove;
    MouseEvent MouseUp;

private:
    mutable mDeclare::DeviceContext dc_;
};
