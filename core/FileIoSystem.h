// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <utility>

#include "core/Result.h"

// What each system gives FileIo.cpp, the reads and writes that are the same everywhere:
// FileIoPosix.cpp and FileIoWindows.cpp implement it. Only the file layer uses it.
namespace pelmora::fileio {

// A regular file open for reading, closed when it goes.
class RegularFile {
public:
    // Opens path if it is a regular file; a folder, a FIFO or a device is refused without
    // waiting on it (a FIFO would otherwise block until a writer came).
    [[nodiscard]] static Result<RegularFile> Open(const std::filesystem::path& path);

    RegularFile(RegularFile&& other) noexcept
        : handle_(std::exchange(other.handle_, kNone)),
          path_(std::move(other.path_)),
          length_(other.length_) {}
    RegularFile& operator=(RegularFile&&) = delete;
    RegularFile(const RegularFile&) = delete;
    RegularFile& operator=(const RegularFile&) = delete;
    ~RegularFile();

    // The length when it was opened.
    [[nodiscard]] std::uint64_t length() const { return length_; }
    [[nodiscard]] const std::filesystem::path& path() const { return path_; }
    // Up to count bytes from offset `from`; fewer only at the end of the file.
    [[nodiscard]] Result<std::size_t> ReadAt(char* into, std::size_t count,
                                             std::uint64_t from) const;

private:
#ifdef _WIN32
    using Handle = std::FILE*;  // binary mode
    static constexpr Handle kNone = nullptr;
#else
    using Handle = int;  // a descriptor
    static constexpr Handle kNone = -1;
#endif
    RegularFile(Handle handle, std::filesystem::path path, std::uint64_t length)
        : handle_(handle), path_(std::move(path)), length_(length) {}

    Handle handle_;
    std::filesystem::path path_;
    std::uint64_t length_;
};

// The test hook of SetBeforeMoveHook, for each system's writes to call.
void BeforeMove(const std::filesystem::path& temporary);

// MoveInto as the system does it, without the test hook.
[[nodiscard]] Result<void> Rename(const std::filesystem::path& from,
                                  const std::filesystem::path& to, bool replace);

// Standard input and output as bytes: no line-end translation.
void UseBinaryStandardStreams();

// A failure of this kind about path, with no system error behind it.
[[nodiscard]] Failure Refusal(Failure::Kind kind, const std::filesystem::path& path);

}  // namespace pelmora::fileio
