// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>
#include <cstdint>
#include <vector>

// The phone's artwork as a function of the pixel: an index into a fixed 256-colour palette.
// The skin is 198×278 and everything outside the phone is index 0, pure cyan, which the
// window cuts away; no other entry of the palette is pure cyan.
namespace skinart {

struct Rgb {
    std::uint8_t r = 0;
    std::uint8_t g = 0;
    std::uint8_t b = 0;
    friend bool operator==(const Rgb&, const Rgb&) = default;
};

inline constexpr int kWidth = 198;
inline constexpr int kHeight = 278;
inline constexpr int kTransparent = 0;

[[nodiscard]] const std::array<Rgb, 256>& Palette();

// The palette index of every pixel, rows top to bottom.
[[nodiscard]] std::vector<std::uint8_t> DrawSkin();

}  // namespace skinart
