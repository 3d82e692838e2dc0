// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>

#include "shell/mDeclare.h"

class PictureBox;

namespace mConvert {

// The window shape of a picture: the union of one-pixel-high rectangles, one for each
// horizontal run of pixels that are not the transparent colour (0x00BBGGRR), in the
// picture's coordinates. The caller owns the region.
[[nodiscard]] mDeclare::HRGN RegionFromPicture(const PictureBox& p, std::uint32_t t);

}  // namespace mConvert
