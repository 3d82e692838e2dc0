// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <filesystem>
#include <string_view>
#include <utility>

#include "core/Result.h"

// Files that must outlive a crash or be shared safely between two programs of one user: a
// lock held on a file of its own, and a file whose appended lines are on the disk before the
// call returns. DurableFilePosix.cpp and DurableFileWindows.cpp implement them.
namespace pelmora::fileio {

#ifdef _WIN32
using DurableHandle = void*;  // a HANDLE
inline const DurableHandle kNoDurableHandle = nullptr;
#else
using DurableHandle = int;
inline constexpr DurableHandle kNoDurableHandle = -1;
#endif

// An exclusive lock on `path` (created if missing), waited for; released when it goes, or when
// the program ends however it ends.
class FileLock {
public:
    [[nodiscard]] static Result<FileLock> Take(const std::filesystem::path& path);
    FileLock(FileLock&& other) noexcept : handle_(std::exchange(other.handle_, kNoDurableHandle)) {}
    FileLock& operator=(FileLock&&) = delete;
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;
    ~FileLock();

private:
    explicit FileLock(DurableHandle handle) : handle_(handle) {}
    DurableHandle handle_;
};

// A file open for appending (created if missing, its lines kept): each Append is written
// whole and synced to the disk before it returns.
class AppendFile {
public:
    [[nodiscard]] static Result<AppendFile> Open(const std::filesystem::path& path);
    AppendFile(AppendFile&& other) noexcept
        : handle_(std::exchange(other.handle_, kNoDurableHandle)), path_(std::move(other.path_)) {}
    AppendFile& operator=(AppendFile&&) = delete;
    AppendFile(const AppendFile&) = delete;
    AppendFile& operator=(const AppendFile&) = delete;
    ~AppendFile();

    [[nodiscard]] Result<void> Append(std::string_view bytes);
    // Takes the file for this program alone while it stays open: false when another program
    // holds it. A lock, not a barrier: only programs that ask for it are kept out.
    [[nodiscard]] Result<bool> TryLock();

private:
    AppendFile(DurableHandle handle, std::filesystem::path path)
        : handle_(handle), path_(std::move(path)) {}
    DurableHandle handle_;
    std::filesystem::path path_;
};

}  // namespace pelmora::fileio
