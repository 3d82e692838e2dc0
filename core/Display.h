// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>

// How the window shows things: its colours, as 0x00BBGGRR (a value with the top bit set names
// a system colour, which the window resolves from its palette).
namespace pelmora {

inline constexpr std::uint32_t kScreenOrange = 0x004080FFU;      // the phone's screen
inline constexpr std::uint32_t kTransparentColor = 0x00FFFF00U;  // cyan: cut out of the skin
inline constexpr std::uint32_t kButtonTextColor = 0x80000012U;   // system colour 18
inline constexpr std::uint32_t kDarkPixel = 0x00000000U;  // set pixels where no palette is: black

[[nodiscard]] constexpr std::uint8_t RedOf(std::uint32_t color) {
    return static_cast<std::uint8_t>(color & 0xFFU);
}
[[nodiscard]] constexpr std::uint8_t GreenOf(std::uint32_t color) {
    return static_cast<std::uint8_t>((color >> 8U) & 0xFFU);
}
[[nodiscard]] constexpr std::uint8_t BlueOf(std::uint32_t color) {
    return static_cast<std::uint8_t>((color >> 16U) & 0xFFU);
}

}  // namespace pelmora
