// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "core/ByteSource.h"
#include "core/Result.h"

namespace pelmora {

// Larger inputs are not pictures or messages anyone means to send.
inline constexpr std::uint64_t kMaxInputFile = 64ULL << 20U;

// The one reader of whole files for every command: a regular file of at most limit bytes,
// opened without blocking. An empty name, a folder, a FIFO or device, a missing file and
// (unless allowEmpty) an empty file are failures that name the file.
[[nodiscard]] Result<std::string> ReadFileBytes(const std::string& pathUtf8, std::uint64_t limit,
                                                bool allowEmpty = false);

// The same rules for a file read a piece at a time, of any length: an empty name, a folder,
// a FIFO or device, a missing or an empty file are failures that name the file.
[[nodiscard]] Result<std::unique_ptr<ByteSource>> OpenFileSource(const std::string& pathUtf8);

}  // namespace pelmora
