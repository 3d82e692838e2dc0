// SPDX-License-Identifier: GPL-3.0-or-later
#include <fcntl.h>
#include <pthread.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <optional>
#include <string>

#include "core/FileIo.h"
#include "core/FileIoSystem.h"
#include "core/FilePath.h"
#include "core/Translate.h"

namespace pelmora::fileio {
namespace {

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

// Every signal whose default ends the program and that a user or a supervisor sends: a
// terminal closing (SIGHUP), Ctrl+C and Ctrl+\, kill, a timeout's SIGALRM, a CPU limit.
constexpr int kEndingSignals[] = {SIGHUP,  SIGINT,  SIGQUIT,   SIGTERM, SIGALRM,
                                  SIGUSR1, SIGUSR2, SIGVTALRM, SIGPROF, SIGXCPU};

// All of bytes to fd, or the errno that stopped it.
int WriteAll(int fd, std::string_view bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            return n < 0 ? errno : EIO;
        }
        done += static_cast<std::size_t>(n);
    }
    return 0;
}

// WriteAll into a pipe whose reader may leave early: that is a failure to report (EPIPE),
// not the end of the program, so SIGPIPE is held back for the write and dropped if it raised it.
int WriteWithoutSigpipe(int fd, std::string_view bytes) {
    sigset_t pipe{};
    sigset_t old{};
    sigemptyset(&pipe);
    sigaddset(&pipe, SIGPIPE);
    ::pthread_sigmask(SIG_BLOCK, &pipe, &old);
    const int error = WriteAll(fd, bytes);
    if (error == EPIPE && sigismember(&old, SIGPIPE) == 0) {
        const timespec now{};
        ::sigtimedwait(&pipe, nullptr, &now);
    }
    ::pthread_sigmask(SIG_SETMASK, &old, nullptr);
    return error;
}

// The folder a name is in, for an unnamed file to be made there.
std::filesystem::path FolderOf(const std::filesystem::path& path) {
    const std::filesystem::path folder = path.parent_path();
    return folder.empty() ? std::filesystem::path(".") : folder;
}

// Gives the unnamed file fd the name path, or the errno why not: ENOENT where neither the
// system nor /proc lets a descriptor be linked.
int LinkUnnamed(int fd, const std::filesystem::path& path) {
    // The descriptor itself where the system allows it (to a privileged program, or to any
    // on newer kernels): no walk through /proc.
    static bool byDescriptor = true;
    if (byDescriptor) {
        if (::linkat(fd, "", AT_FDCWD, path.c_str(), AT_EMPTY_PATH) == 0) {
            return 0;
        }
        if (errno != ENOENT && errno != EPERM) {
            return errno;
        }
        byDescriptor = false;
    }
    char self[32];
    std::snprintf(self, sizeof self, "/proc/self/fd/%d", fd);
    if (::linkat(AT_FDCWD, self, AT_FDCWD, path.c_str(), AT_SYMLINK_FOLLOW) == 0) {
        return 0;
    }
    return errno;
}

}  // namespace

Result<RegularFile> RegularFile::Open(const std::filesystem::path& path) {
    // Non-blocking, so that a FIFO is refused here instead of waiting for a writer.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        if (errno == EISDIR) {
            return Refusal(Failure::Kind::Folder, path);
        }
        return SystemFailure(Failure::Step::Read, Utf8FromPath(path), errno);
    }
    RegularFile file(fd, path, 0);  // closes fd on every path from here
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
    file.length_ = static_cast<std::uint64_t>(info.st_size);
    return file;
}

RegularFile::~RegularFile() {
    if (handle_ != kNone) {
        ::close(handle_);
    }
}

Result<std::size_t> RegularFile::ReadAt(char* into, std::size_t count, std::uint64_t from) const {
    std::size_t got = 0;
    while (got < count) {
        const ssize_t n = ::pread(handle_, into + got, count - got, static_cast<off_t>(from + got));
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n < 0) {
            return SystemFailure(Failure::Step::Read, Utf8FromPath(path_), errno);
        }
        if (n == 0) {
            break;
        }
        got += static_cast<std::size_t>(n);
    }
    return got;
}

std::string IdentityOf(const std::filesystem::path& path) {
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) {
        return {};
    }
    return std::to_string(info.st_dev) + ":" + std::to_string(info.st_ino);
}

void UseBinaryStandardStreams() {}  // POSIX streams never translate line ends

void IgnoreFileSizeSignal() {
    std::signal(SIGXFSZ, SIG_IGN);
}

void RemoveOnInterrupt(const std::filesystem::path& path) {
    static const bool installed = [] {
        for (const int signal : kEndingSignals) {
            HandleIfDefault(signal);
        }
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

Result<void> Rename(const std::filesystem::path& from, const std::filesystem::path& to,
                    bool replace) {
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

bool StandardOutputIsTerminal() {
    return ::isatty(STDOUT_FILENO) != 0;
}

bool StandardErrorIsTerminal() {
    return ::isatty(STDERR_FILENO) != 0;
}

std::filesystem::path ProgramFile() {
    std::error_code ec;
    std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
    return ec ? std::filesystem::path() : self;
}

Result<void> WriteNewFile(const std::filesystem::path& path, std::string_view bytes,
                          std::optional<std::filesystem::perms> permissions) {
    const auto mode = permissions ? static_cast<mode_t>(*permissions) & 07777U : 0666U;
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
    if (fd < 0) {
        return SystemFailure(Failure::Step::Write, Utf8FromPath(path), errno);
    }
    int error = 0;
    // The umask applies to a new file; asked-for permissions it takes away are given back.
    static const mode_t processUmask = [] {
        const mode_t current = ::umask(0);
        ::umask(current);
        return current;
    }();
    if (permissions && (mode & processUmask) != 0 && ::fchmod(fd, mode) != 0) {
        error = errno;
    }
    if (error == 0) {
        error = WriteAll(fd, bytes);
    }
    if (::close(fd) != 0 && error == 0) {
        error = errno;
    }
    if (error != 0) {
        return SystemFailure(Failure::Step::Write, Utf8FromPath(path), error);
    }
    return {};
}

Result<bool> CreateWhole(const std::filesystem::path& path, std::string_view bytes) {
    const int fd = ::open(FolderOf(path).c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
    if (fd < 0) {
        // A file system without unnamed files, or a folder that cannot take one: the named
        // temporary file either works or says why in the usual words.
        return false;
    }
    int error = WriteAll(fd, bytes);
    if (error == 0) {
        BeforeMove({});
        error = LinkUnnamed(fd, path);
    }
    // Written and linked: a failing close is reported all the same, as the file may be short.
    if (::close(fd) != 0 && error == 0) {
        error = errno;
    }
    if (error == ENOENT) {
        return false;  // it could not be linked: nothing was made
    }
    if (error == EEXIST) {
        return Refusal(Failure::Kind::Exists, path);
    }
    if (error != 0) {
        return SystemFailure(Failure::Step::Write, Utf8FromPath(path), error);
    }
    return true;
}

Result<void> WriteIntoStream(const std::filesystem::path& path, std::string_view bytes) {
    // Non-blocking, so that a FIFO without a reader fails at once with ENXIO; O_NOCTTY, so
    // that a terminal never becomes the program's own.
    const int fd = ::open(path.c_str(), O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        const int error = errno;
        Failure f = SystemFailure(Failure::Step::Write, Utf8FromPath(path), error);
        if (error == ENXIO) {
            f.detail = Tr("it is a FIFO that no program is reading from");
        }
        return f;
    }
    struct stat info {};
    int error = ::fstat(fd, &info) != 0 ? errno : 0;
    std::string refused;
    if (error == 0 && !S_ISFIFO(info.st_mode) && !S_ISCHR(info.st_mode)) {
        refused = Tr("it is no longer a FIFO or a device");  // replaced since it was looked at
    } else if (error == 0 && ::isatty(fd) != 0) {
        refused = Tr("it is a terminal, where a binary file does not belong");
    }
    // From here the stream takes the bytes at its own pace, as any writer's would.
    const int flags = ::fcntl(fd, F_GETFL);
    if (error == 0 && refused.empty() &&
        (flags < 0 || ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0)) {
        error = errno;
    }
    if (error == 0 && refused.empty()) {
        error = WriteWithoutSigpipe(fd, bytes);
    }
    if (::close(fd) != 0 && error == 0 && refused.empty()) {
        error = errno;
    }
    if (!refused.empty()) {
        Failure f = Refusal(Failure::Kind::Invalid, path);
        f.step = Failure::Step::Write;
        f.detail = refused;
        return f;
    }
    if (error != 0) {
        return SystemFailure(Failure::Step::Write, Utf8FromPath(path), error);
    }
    return {};
}

std::string IdentityOfStandardInput() {
    struct stat info {};
    if (::fstat(STDIN_FILENO, &info) != 0 || !S_ISREG(info.st_mode)) {
        return {};
    }
    return std::to_string(info.st_dev) + ":" + std::to_string(info.st_ino);
}

}  // namespace pelmora::fileio
