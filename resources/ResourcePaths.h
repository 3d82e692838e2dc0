// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Where the embedded resources live.
namespace resources {
inline constexpr const char* kSkin = ":/bitmap/103";  // the skin, bitmap 103
}  // namespace resources
