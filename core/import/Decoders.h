// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <string_view>

#include "core/ByteSource.h"
#include "core/Bytes.h"
#include "core/Result.h"
#include "core/import/Import.h"

// One reader per format, each on bytes that start with its signature; ImportPicture picks
// one. A reader left out of a build refuses its format by name.
namespace pelmora::decoding {

[[nodiscard]] Result<ImageRows> ReadBmp(std::string_view bytes, const ImportOptions& options,
                                        const std::string& name);
[[nodiscard]] Result<ImageRows> ReadPng(std::string_view bytes, const ImportOptions& options,
                                        const std::string& name);
[[nodiscard]] Result<ImageRows> ReadJpeg(std::string_view bytes, const ImportOptions& options,
                                         const std::string& name);
[[nodiscard]] Result<ImageRows> ReadGif(std::string_view bytes, const ImportOptions& options,
                                        const std::string& name);

// The same, reading the source a piece at a time as the rows are decoded: however large the
// file, only a row or a few kilobytes of it are held at once.
[[nodiscard]] Result<ImageRows> ReadBmp(const ByteSource& source, const ImportOptions& options,
                                        const std::string& name);
[[nodiscard]] Result<ImageRows> ReadPng(const ByteSource& source, const ImportOptions& options,
                                        const std::string& name);
[[nodiscard]] Result<ImageRows> ReadJpeg(const ByteSource& source, const ImportOptions& options,
                                         const std::string& name);
[[nodiscard]] Result<ImageRows> ReadGif(const ByteSource& source, const ImportOptions& options,
                                        const std::string& name);

// Whether this build has the reader (BMP always does).
[[nodiscard]] bool HasPngReader();
[[nodiscard]] bool HasJpegReader();
[[nodiscard]] bool HasGifReader();

}  // namespace pelmora::decoding
