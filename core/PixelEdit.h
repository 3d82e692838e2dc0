// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <string_view>

// One pixel of the picture buffer, by column x (1 to 72) and row y (1 to 28, the first row at
// the top), the places the phone preview draws it at.
namespace pelmora {

// Whether a whole picture holds (x, y) on its grid.
[[nodiscard]] bool HoldsPixel(std::string_view image, int x, int y);

// Whether the pixel is set (dark); false outside the picture.
[[nodiscard]] bool PixelIsDark(std::string_view image, int x, int y);

// The picture with the pixel set or cleared; unchanged outside the picture.
[[nodiscard]] std::string WithPixel(std::string_view image, int x, int y, bool dark);

}  // namespace pelmora
