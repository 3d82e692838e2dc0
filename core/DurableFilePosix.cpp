// SPDX-License-Identifier: GPL-3.0-or-later
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>

#include "core/DurableFile.h"
#include "core/FilePath.h"

namespace pelmora::fileio {

namespace {
// The mode 0600 counts only when the file is created; an existing file keeps its own. O_CLOEXEC
// keeps the descriptor, and any lock on it, from programs started later.
int OpenRetrying(const std::filesystem::path& path, int flags) {
    int fd = -1;
    do {
        fd = ::open(path.c_str(), flags | O_CLOEXEC, 0600);
    } while (fd < 0 && errno == EINTR);
    return fd;
}
}  // namespace

Result<FileLock> FileLock::Take(const std::filesystem::path& path) {
    const int fd = OpenRetrying(path, O_RDWR | O_CREAT);
    if (fd < 0) {
        return SystemFailure(Failure::Step::Write, Utf8FromPath(path), errno);
    }
    int locked = -1;
    do {
        locked = ::flock(fd, LOCK_EX);
    } while (locked < 0 && errno == EINTR);
    if (locked < 0) {
        // Kept before close, which may change errno.
        const int error = errno;
        ::close(fd);
        return SystemFailure(Failure::Step::Write, Utf8FromPath(path), error);
    }
    return FileLock(fd);
}

FileLock::~FileLock() {
    if (handle_ >= 0) {
        ::close(handle_);  // closing drops the lock
    }
}

Result<AppendFile> AppendFile::Open(const std::filesystem::path& path) {
    // O_APPEND moves each write to the current end of the file, even when another program has
    // added lines since the opening.
    const int fd = OpenRetrying(path, O_WRONLY | O_CREAT | O_APPEND);
    if (fd < 0) {
        return SystemFailure(Failure::Step::Write, Utf8FromPath(path), errno);
    }
    return AppendFile(fd, path);
}

AppendFile::~AppendFile() {
    if (handle_ >= 0) {
        ::close(handle_);
    }
}

Result<bool> AppendFile::TryLock() {
    int locked = -1;
    do {
        locked = ::flock(handle_, LOCK_EX | LOCK_NB);
    } while (locked < 0 && errno == EINTR);
    // Held elsewhere is an answer, not a failure. The lock belongs to this opening of the file, so
    // a second opening in the same program is turned away too.
    if (locked < 0 && errno == EWOULDBLOCK) {
        return false;
    }
    if (locked < 0) {
        return SystemFailure(Failure::Step::Write, Utf8FromPath(path_), errno);
    }
    return true;
}

// write may take only part: if 6 of 10 bytes go, the loop continues with the other 4. A failure
// midway leaves the earlier part in the file. Empty input writes nothing but still syncs.
Result<void> AppendFile::Append(std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t n = ::write(handle_, bytes.data(), bytes.size());
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            return SystemFailure(Failure::Step::Write, Utf8FromPath(path_), n < 0 ? errno : EIO);
        }
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
    if (::fsync(handle_) != 0) {
        return SystemFailure(Failure::Step::Write, Utf8FromPath(path_), errno);
    }
    return {};
}

}  // namespace pelmora::fileio
