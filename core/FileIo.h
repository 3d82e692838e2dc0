// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

// The few file operations the core needs, with one implementation per system
// (FileIoPosix.cpp, FileIoWindows.cpp): reading a file's tail without blocking on a FIFO,
// and creating a new file exclusively.
namespace pelmora::fileio {

enum class TailStatus { Ok, Folder, NotRegular, TooShort, Changed, SystemError };

struct Tail {
    TailStatus status = TailStatus::SystemError;
    int error = 0;             // errno for SystemError
    std::uint64_t length = 0;  // the file's length, when known
    std::string bytes;         // the last `count` bytes when Ok
};

// Reads the last count bytes of a regular file, reading nothing else.
[[nodiscard]] Tail ReadTail(const std::filesystem::path& path, std::size_t count);

// Creates path only if nothing of that name exists, writes bytes and closes it. Returns 0
// or the errno of the step that failed (EEXIST when the name is taken); a file it created
// is left for the caller to remove.
[[nodiscard]] int WriteNewFile(const std::filesystem::path& path, std::string_view bytes);

// A write past the process's file-size limit then fails with EFBIG instead of killing the
// process with SIGXFSZ; the programs call this once at start.
void IgnoreFileSizeSignal();

// Fault injection for tests: runs between reading a file's length and reading its tail.
using AfterLengthHook = void (*)(const std::filesystem::path& path);
void SetAfterLengthHook(AfterLengthHook hook);

}  // namespace pelmora::fileio
