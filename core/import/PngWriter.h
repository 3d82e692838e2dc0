// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <string>

#include "core/Result.h"

// A picture made into a PNG file's bytes in memory; writing them is the caller's.
namespace pelmora {

// Whether this build writes PNG (it links libpng).
[[nodiscard]] bool CanWritePng();

// An 8-bit RGB picture, `rgb` holding width × height × 3 bytes, top row first, as PNG bytes;
// `name` is the output named in a failure (Failure::Step::Write).
[[nodiscard]] Result<std::string> EncodePng(const std::string& rgb, std::uint32_t width,
                                            std::uint32_t height, const std::string& name);

}  // namespace pelmora
