// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

#include "core/Result.h"

// The few file operations the core needs, with one implementation per system
// (FileIoPosix.cpp, FileIoWindows.cpp). Every read opens without blocking and refuses what is
// not a regular file, so a FIFO or a device fails at once instead of waiting for a writer.
namespace pelmora::fileio {

// The last count bytes of a regular file, reading nothing else. A shorter file is TooShort,
// with `needs` (what the bytes are for) in the failure's detail.
[[nodiscard]] Result<std::string> ReadTail(const std::filesystem::path& path, std::size_t count,
                                           std::string_view needs);

// The whole of a regular file of at most limit bytes (an empty file gives an empty string).
[[nodiscard]] Result<std::string> ReadAll(const std::filesystem::path& path, std::uint64_t limit);

// Creates path only if nothing of that name exists, writes bytes and closes it. A failure
// carries the errno of the step that failed (EEXIST when the name is taken); a file it
// created is left for the caller to remove.
[[nodiscard]] Result<void> WriteNewFile(const std::filesystem::path& path, std::string_view bytes);

// A write past the process's file-size limit then fails with EFBIG instead of killing the
// process with SIGXFSZ; the programs call this once at start.
void IgnoreFileSizeSignal();

// Fault injection for tests: runs between reading a file's length and reading its bytes.
using AfterLengthHook = void (*)(const std::filesystem::path& path);
void SetAfterLengthHook(AfterLengthHook hook);

}  // namespace pelmora::fileio
