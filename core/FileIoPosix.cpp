// SPDX-License-Identifier: GPL-3.0-or-later
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>

#include "core/FileIo.h"

namespace pelmora::fileio {
namespace {
AfterLengthHook afterLength = nullptr;
}

void IgnoreFileSizeSignal() {
    std::signal(SIGXFSZ, SIG_IGN);
}

void SetAfterLengthHook(AfterLengthHook hook) {
    afterLength = hook;
}

Tail ReadTail(const std::filesystem::path& path, std::size_t count) {
    Tail tail;
    // Non-blocking, so that a FIFO is refused below instead of waiting for a writer.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        tail.status = errno == EISDIR ? TailStatus::Folder : TailStatus::SystemError;
        tail.error = errno;
        return tail;
    }
    struct stat info {};
    if (::fstat(fd, &info) != 0) {
        tail.error = errno;
    } else if (S_ISDIR(info.st_mode)) {
        tail.status = TailStatus::Folder;
    } else if (!S_ISREG(info.st_mode)) {
        tail.status = TailStatus::NotRegular;
    } else if (tail.length = static_cast<std::uint64_t>(info.st_size); tail.length < count) {
        tail.status = TailStatus::TooShort;
    } else {
        if (afterLength != nullptr) {
            afterLength(path);
        }
        tail.bytes.resize(count);
        const off_t from = info.st_size - static_cast<off_t>(count);
        std::size_t got = 0;
        while (got < count) {
            const ssize_t n =
                ::pread(fd, tail.bytes.data() + got, count - got, from + static_cast<off_t>(got));
            if (n < 0 && errno == EINTR) {
                continue;
            }
            if (n <= 0) {
                break;
            }
            got += static_cast<std::size_t>(n);
        }
        // Short of count: the file shrank after its length was read.
        tail.status = got == count ? TailStatus::Ok : TailStatus::Changed;
    }
    ::close(fd);
    return tail;
}

int WriteNewFile(const std::filesystem::path& path, std::string_view bytes) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0) {
        return errno;
    }
    int error = 0;
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            error = n < 0 ? errno : EIO;
            break;
        }
        done += static_cast<std::size_t>(n);
    }
    if (::close(fd) != 0 && error == 0) {
        error = errno;
    }
    return error;
}

}  // namespace pelmora::fileio
