// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "core/ByteSource.h"
#include "core/Failure.h"
#include "core/import/Import.h"

// The limits every decoder checks before it does any work, and the failures they give.
namespace pelmora::decoding {

// The fuzz build lowers it, so that each input costs milliseconds, not a second.
#ifndef PELMORA_IMPORT_MAX_PIXELS
#define PELMORA_IMPORT_MAX_PIXELS 40'000'000
#endif
inline constexpr std::int64_t kMaxPixels = PELMORA_IMPORT_MAX_PIXELS;
inline constexpr std::int64_t kMaxSide = 1'000'000;  // keeps any one row of pixels small
// What one decoder may allocate for itself; with the sink and the row buffers the working
// memory stays under 64 MB for any input.
inline constexpr std::size_t kDecoderMemory = std::size_t{48} << 20U;

// Why a picture of w×h cannot be imported with these options, before any pixel is read:
// no pixels, too many, or (without fit) not 72×28.
[[nodiscard]] std::optional<Failure> CheckDimensions(std::int64_t width, std::int64_t height,
                                                     const ImportOptions& options,
                                                     const std::string& name);

// "it is a damaged PNG (libpng: IDAT: CRC error)"
[[nodiscard]] Failure Damaged(const std::string& name, const std::string& format,
                              const std::string& why);

[[nodiscard]] Failure OutOfMemory(const std::string& name);

// Exactly count bytes from offset `from`, which the caller has found inside the source, or
// why not (Kind::Changed if it has since shrunk); a failure names the file as `name`.
[[nodiscard]] std::optional<Failure> ReadExactly(const ByteSource& source, char* into,
                                                 std::size_t count, std::uint64_t from,
                                                 const std::string& name);

// The source's first count bytes, or all of it if it is shorter.
[[nodiscard]] Result<std::string> ReadHead(const ByteSource& source, std::size_t count,
                                           const std::string& name);

// A file whose decoding would take more than kDecoderMemory.
[[nodiscard]] Failure NeedsTooMuchMemory(const std::string& name, const std::string& format);

}  // namespace pelmora::decoding
