// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <string_view>

#include "core/Bytes.h"
#include "core/Result.h"

namespace cli {

struct PictureOptions {
    bool autoDecode = false;
    bool fit = false;
    bool invert = true;
    bool flip = true;
};

// The 252 picture bytes as the message carries them (first row at the top, set = dark),
// or why the file gave none.
using Picture = pelmora::Result<pelmora::ImageRows>;

// Without autoDecode: the last 336 bytes, as the window loads them, then the transforms.
// With it: the file decoded as an image viewer would, dark pixels set.
[[nodiscard]] Picture ReadPicture(const std::string& path, const PictureOptions& options);

// The decoding half of --auto on bytes already read (for tests and fuzzing).
[[nodiscard]] Picture DecodePicture(std::string_view bytes, bool fit, const std::string& name);

}  // namespace cli
