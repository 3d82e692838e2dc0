// SPDX-License-Identifier: GPL-3.0-or-later
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>

#include "core/FileIo.h"
#include "core/FilePath.h"

namespace pelmora::fileio {
namespace {

AfterLengthHook afterLength = nullptr;
BeforeMoveHook beforeMove = nullptr;

// The temporary file an interrupt must remove; written before the flag is raised, so the
// handler never reads a half-copied name.
char interruptedTemp[4096];
volatile std::sig_atomic_t haveInterruptedTemp = 0;

extern "C" void RemoveTempAndExit(int signal) {
    if (haveInterruptedTemp != 0) {
        ::unlink(interruptedTemp);
    }
    std::signal(signal, SIG_DFL);
    std::raise(signal);  // ends the process as the signal would have
}

// Installs the handler for a signal still at its default; one the program handles itself
// is left alone.
void HandleIfDefault(int signal) {
    struct sigaction old {};
    if (::sigaction(signal, nullptr, &old) == 0 && old.sa_handler == SIG_DFL) {
        struct sigaction act {};
        act.sa_handler = RemoveTempAndExit;
        sigemptyset(&act.sa_mask);
        ::sigaction(signal, &act, nullptr);
    }
}

Failure Refusal(Failure::Kind kind, const std::filesystem::path& path) {
    Failure f;
    f.kind = kind;
    f.path = Utf8FromPath(path);
    return f;
}

// An open descriptor that closes itself on every path.
class Descriptor {
public:
    Descriptor() = default;
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    ~Descriptor() {
        if (fd_ >= 0) {
            ::close(fd_);
        }
    }
    void reset(int fd) { fd_ = fd; }  // only while it holds none
    [[nodiscard]] int get() const { return fd_; }

private:
    int fd_ = -1;
};

// Opens a regular file for reading and tells its length; anything else is refused.
// Non-blocking, so that a FIFO is refused here instead of waiting for a writer.
Result<std::uint64_t> OpenRegular(const std::filesystem::path& path, Descriptor& out) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        if (errno == EISDIR) {
            return Refusal(Failure::Kind::Folder, path);
        }
        return SystemFailure(Failure::Step::Read, Utf8FromPath(path), errno);
    }
    out.reset(fd);
    struct stat info {};
    if (::fstat(fd, &info) != 0) {
        return SystemFailure(Failure::Step::Read, Utf8FromPath(path), errno);
    }
    if (S_ISDIR(info.st_mode)) {
        return Refusal(Failure::Kind::Folder, path);
    }
    if (!S_ISREG(info.st_mode)) {
        return Refusal(Failure::Kind::NotRegular, path);
    }
    return static_cast<std::uint64_t>(info.st_size);
}

// Reads up to count bytes at from; fewer only at the end of the file.
Result<std::size_t> ReadAt(int fd, char* into, std::size_t count, off_t from,
                           const std::filesystem::path& path) {
    std::size_t got = 0;
    while (got < count) {
        const ssize_t n = ::pread(fd, into + got, count - got, from + static_cast<off_t>(got));
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n < 0) {
            return SystemFailure(Failure::Step::Read, Utf8FromPath(path), errno);
        }
        if (n == 0) {
            break;
        }
        got += static_cast<std::size_t>(n);
    }
    return got;
}

}  // namespace

void IgnoreFileSizeSignal() {
    std::signal(SIGXFSZ, SIG_IGN);
}

void RemoveOnInterrupt(const std::filesystem::path& path) {
    static const bool installed = [] {
        HandleIfDefault(SIGINT);
        HandleIfDefault(SIGTERM);
        return true;
    }();
    (void)installed;
    haveInterruptedTemp = 0;
    const std::string& name = path.native();
    if (name.empty() || name.size() >= sizeof interruptedTemp) {
        return;
    }
    name.copy(interruptedTemp, name.size());
    interruptedTemp[name.size()] = '\0';
    haveInterruptedTemp = 1;
}

void SetBeforeMoveHook(BeforeMoveHook hook) {
    beforeMove = hook;
}

Result<void> MoveInto(const std::filesystem::path& from, const std::filesystem::path& to,
                      bool replace) {
    if (beforeMove != nullptr) {
        beforeMove(from);
    }
    if (replace) {
        if (::rename(from.c_str(), to.c_str()) != 0) {
            return SystemFailure(Failure::Step::Write, Utf8FromPath(to), errno);
        }
        return {};
    }
    // A hard link fails if the name exists, where a rename would replace it.
    if (::link(from.c_str(), to.c_str()) != 0) {
        if (errno == EEXIST) {
            return Refusal(Failure::Kind::Exists, to);
        }
        return SystemFailure(Failure::Step::Write, Utf8FromPath(to), errno);
    }
    ::unlink(from.c_str());
    return {};
}

Result<std::string> ReadStandardInput(std::uint64_t limit) {
    std::string bytes;
    char buffer[65536];
    for (;;) {
        const std::size_t n = std::fread(buffer, 1, sizeof buffer, stdin);
        bytes.append(buffer, n);
        if (bytes.size() > limit) {
            Failure f;
            f.kind = Failure::Kind::TooLarge;
            f.path = "-";
            f.limit = limit;
            return f;
        }
        if (n < sizeof buffer) {
            break;
        }
    }
    if (std::ferror(stdin) != 0) {
        return SystemFailure(Failure::Step::Read, "-", errno != 0 ? errno : EIO);
    }
    return bytes;
}

Result<void> WriteStandardOutput(std::string_view bytes) {
    if (std::fwrite(bytes.data(), 1, bytes.size(), stdout) != bytes.size() ||
        std::fflush(stdout) != 0) {
        return SystemFailure(Failure::Step::Write, "-", errno != 0 ? errno : EIO);
    }
    return {};
}

bool StandardOutputIsTerminal() {
    return ::isatty(STDOUT_FILENO) != 0;
}

void SetAfterLengthHook(AfterLengthHook hook) {
    afterLength = hook;
}

Result<std::string> ReadTail(const std::filesystem::path& path, std::size_t count,
                             std::string_view needs) {
    Descriptor fd;
    const Result<std::uint64_t> length = OpenRegular(path, fd);
    if (!length) {
        return length.failure();
    }
    if (length.value() == 0) {
        return Refusal(Failure::Kind::Empty, path);
    }
    if (length.value() < count) {
        Failure f = Refusal(Failure::Kind::TooShort, path);
        f.size = length.value();
        f.limit = count;
        f.detail = std::string(needs);
        return f;
    }
    if (afterLength != nullptr) {
        afterLength(path);
    }
    std::string bytes(count, '\0');
    const auto from = static_cast<off_t>(length.value() - count);
    const Result<std::size_t> got = ReadAt(fd.get(), bytes.data(), count, from, path);
    if (!got) {
        return got.failure();
    }
    if (got.value() != count) {
        return Refusal(Failure::Kind::Changed, path);  // it shrank after its length was read
    }
    return bytes;
}

Result<std::string> ReadHead(const std::filesystem::path& path, std::size_t count) {
    Descriptor fd;
    const Result<std::uint64_t> length = OpenRegular(path, fd);
    if (!length) {
        return length.failure();
    }
    std::string bytes(count, '\0');
    const Result<std::size_t> got = ReadAt(fd.get(), bytes.data(), count, 0, path);
    if (!got) {
        return got.failure();
    }
    bytes.resize(got.value());
    return bytes;
}

Result<std::string> ReadAll(const std::filesystem::path& path, std::uint64_t limit) {
    Descriptor fd;
    const Result<std::uint64_t> length = OpenRegular(path, fd);
    if (!length) {
        return length.failure();
    }
    if (length.value() > limit) {
        Failure f = Refusal(Failure::Kind::TooLarge, path);
        f.size = length.value();
        f.limit = limit;
        return f;
    }
    if (afterLength != nullptr) {
        afterLength(path);
    }
    // One byte more than the length, to see a file that grew while it was read.
    const auto size = static_cast<std::size_t>(length.value());
    std::string bytes(size + 1, '\0');
    const Result<std::size_t> got = ReadAt(fd.get(), bytes.data(), size + 1, 0, path);
    if (!got) {
        return got.failure();
    }
    if (got.value() != size) {
        return Refusal(Failure::Kind::Changed, path);
    }
    bytes.resize(size);
    return bytes;
}

Result<void> WriteNewFile(const std::filesystem::path& path, std::string_view bytes) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0) {
        return SystemFailure(Failure::Step::Write, Utf8FromPath(path), errno);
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
    if (error != 0) {
        return SystemFailure(Failure::Step::Write, Utf8FromPath(path), error);
    }
    return {};
}

}  // namespace pelmora::fileio
