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
    bool quiet = false;  // no note on a header that is not a 72×28 one-bit BMP's
};

// The 252 picture bytes as the message carries them (first row at the top, set = dark),
// or why the file gave none.
using Picture = pelmora::Result<pelmora::ImageRows>;

// Without autoDecode: the last 336 bytes, as the window loads them, then the transforms.
// With it: the file decoded as an image viewer would, dark pixels set.
[[nodiscard]] Picture ReadPicture(const std::string& path, const PictureOptions& options);

// An input of the commands that make a message: a picture, or a stored message as it is,
// told by its first bytes, or with byName also by its name's .smi (which then holds one or
// is refused, never read as a picture).
struct PictureOrMessage {
    bool isMessage = false;
    pelmora::ImageRows picture{};
    std::string message;  // a stored message's bytes
};
[[nodiscard]] pelmora::Result<PictureOrMessage> ReadPictureOrMessage(const std::string& path,
                                                                     const PictureOptions& options,
                                                                     bool byName);

// The decoding half of --auto on bytes already read (for tests and fuzzing).
[[nodiscard]] Picture DecodePicture(std::string_view bytes, bool fit, const std::string& name);

// What a BMP header says when it is not a 72×28 one-bit BMP's ("a 320×240 24-bit BMP"), or
// "" for such a header or no BMP header at all.
[[nodiscard]] std::string OtherBmpKind(std::string_view head);

}  // namespace cli
