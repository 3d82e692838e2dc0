// SPDX-License-Identifier: GPL-3.0-or-later
#include <windows.h>

#include <algorithm>
#include <cerrno>

#include "core/DurableFile.h"
#include "core/FilePath.h"

namespace pelmora::fileio {

namespace {
// The nearest errno for what Windows said, for the one failure text every system shares.
int ErrnoOf(DWORD error) {
    switch (error) {
        case ERROR_FILE_NOT_FOUND:
        case ERROR_PATH_NOT_FOUND:
            return ENOENT;
        case ERROR_ACCESS_DENIED:
            return EACCES;
        case ERROR_DISK_FULL:
            return ENOSPC;
        // Every code not listed above is reported as EIO.
        default:
            return EIO;
    }
}

// Sharing lets a second program open the file and get as far as the lock, instead of failing here.
// OPEN_ALWAYS creates a missing file and keeps the content of an existing one.
HANDLE OpenShared(const std::filesystem::path& path, DWORD access) {
    return CreateFileW(path.c_str(), access, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                       OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
}
}  // namespace

Result<FileLock> FileLock::Take(const std::filesystem::path& path) {
    HANDLE file = OpenShared(path, GENERIC_READ | GENERIC_WRITE);
    // CreateFileW fails with INVALID_HANDLE_VALUE, not null. Caught here, it never reaches the
    // destructor, which tests only for the null that a move leaves behind.
    if (file == INVALID_HANDLE_VALUE) {
        return SystemFailure(Failure::Step::Write, Utf8FromPath(path), ErrnoOf(GetLastError()));
    }
    OVERLAPPED whole{};
    // Offset 0 with both length halves at MAXDWORD covers the whole file. Without
    // LOCKFILE_FAIL_IMMEDIATELY the call waits for the present holder.
    if (LockFileEx(file, LOCKFILE_EXCLUSIVE_LOCK, 0, MAXDWORD, MAXDWORD, &whole) == 0) {
        const DWORD error = GetLastError();
        CloseHandle(file);
        return SystemFailure(Failure::Step::Write, Utf8FromPath(path), ErrnoOf(error));
    }
    return FileLock(file);
}

FileLock::~FileLock() {
    if (handle_ != nullptr) {
        CloseHandle(handle_);  // closing drops the lock
    }
}

Result<AppendFile> AppendFile::Open(const std::filesystem::path& path) {
    // FILE_APPEND_DATA without the general write right makes each write land at the end.
    // GENERIC_READ is there for TryLock, as LockFileEx needs a handle with read or write access.
    HANDLE file = OpenShared(path, GENERIC_READ | FILE_APPEND_DATA);
    if (file == INVALID_HANDLE_VALUE) {
        return SystemFailure(Failure::Step::Write, Utf8FromPath(path), ErrnoOf(GetLastError()));
    }
    return AppendFile(file, path);
}

AppendFile::~AppendFile() {
    if (handle_ != nullptr) {
        CloseHandle(handle_);
    }
}

Result<bool> AppendFile::TryLock() {
    // One byte far past any content, so that the lock keeps no reader or writer out.
    OVERLAPPED past{};
    // The upper half of the offset, which puts the byte at 0xFFFFFFFF00000000; Windows allows a
    // lock beyond the end of a file.
    past.OffsetHigh = MAXDWORD;
    if (LockFileEx(handle_, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0, &past) !=
        0) {
        return true;
    }
    const DWORD error = GetLastError();
    if (error == ERROR_LOCK_VIOLATION || error == ERROR_IO_PENDING) {
        return false;
    }
    return SystemFailure(Failure::Step::Write, Utf8FromPath(path_), ErrnoOf(error));
}

Result<void> AppendFile::Append(std::string_view bytes) {
    while (!bytes.empty()) {
        DWORD written = 0;
        // WriteFile counts in a DWORD, which a size_t can exceed, so each call gets at most 1 MiB:
        // 2.5 MiB takes at least three rounds.
        const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(bytes.size(), 1U << 20U));
        if (WriteFile(handle_, bytes.data(), chunk, &written, nullptr) == 0 || written == 0) {
            return SystemFailure(Failure::Step::Write, Utf8FromPath(path_),
                                 ErrnoOf(GetLastError()));
        }
        bytes.remove_prefix(written);
    }
    // Reached for empty input as well, so an empty Append still flushes what was written before.
    if (FlushFileBuffers(handle_) == 0) {
        return SystemFailure(Failure::Step::Write, Utf8FromPath(path_), ErrnoOf(GetLastError()));
    }
    return {};
}

}  // namespace pelmora::fileio
