// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <string_view>

#include "core/ByteSource.h"
#include "core/Bytes.h"
#include "core/Result.h"

// Pictures of the common formats made into the message's 72×28 picture. Every input is
// untrusted: sizes are checked against the file before anything is allocated, the work is
// bounded whatever the file claims, and a damaged file is refused, never half shown.
namespace pelmora {

enum class PictureFormat { Bmp, Png, Gif, Jpeg, Other };

struct DetectedFormat {
    PictureFormat format;
    std::string name;  // "BMP", "PNG", "TGA", "PPM", ... or "" when unknown
};

// The format the first bytes announce; the rest of the file is not looked at.
[[nodiscard]] DetectedFormat DetectPictureFormat(std::string_view bytes);

struct ImportOptions {
    bool fit = false;  // scale any size onto 72×28, keeping its shape, centred on white
};

// The picture as the message carries it (first row at the top, a set bit is dark), or why
// not. A pixel is dark when its luminance, composed over white, is below one half; with
// `fit` the picture is area-averaged onto 72×28 and dithered. `name` is the file name used
// in failures (Failure::Step::Read, path = name).
[[nodiscard]] Result<ImageRows> ImportPicture(std::string_view bytes, const ImportOptions& options,
                                              const std::string& name);

// The same from a source read as the rows are decoded, for a file of any size: the picture's
// pixel limit holds, and the memory it takes does not grow with the file.
[[nodiscard]] Result<ImageRows> ImportPicture(const ByteSource& source,
                                              const ImportOptions& options,
                                              const std::string& name);

}  // namespace pelmora
