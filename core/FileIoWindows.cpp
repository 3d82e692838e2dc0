// SPDX-License-Identifier: GPL-3.0-or-later
#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstdio>

#include "core/FileIo.h"
#include "core/FilePath.h"

namespace pelmora::fileio {
namespace {

AfterLengthHook afterLength = nullptr;
BeforeMoveHook beforeMove = nullptr;

Failure Refusal(Failure::Kind kind, const std::filesystem::path& path) {
    Failure f;
    f.kind = kind;
    f.path = Utf8FromPath(path);
    return f;
}

// An open binary-mode file that closes itself on every path.
class File {
public:
    File() = default;
    File(const File&) = delete;
    File& operator=(const File&) = delete;
    ~File() {
        if (file_ != nullptr) {
            std::fclose(file_);
        }
    }
    void reset(std::FILE* file) { file_ = file; }  // only while it holds none
    [[nodiscard]] std::FILE* get() const { return file_; }

private:
    std::FILE* file_ = nullptr;
};

// Opens a regular file for reading and tells its length; a folder or a device is refused
// before it is opened, so that nothing waits on it.
Result<std::uint64_t> OpenRegular(const std::filesystem::path& path, File& out) {
    std::error_code ec;
    const auto status = std::filesystem::status(path, ec);
    if (ec) {
        return SystemFailure(Failure::Step::Read, Utf8FromPath(path),
                             ec.default_error_condition().value());
    }
    if (std::filesystem::is_directory(status)) {
        return Refusal(Failure::Kind::Folder, path);
    }
    if (!std::filesystem::is_regular_file(status)) {
        return Refusal(Failure::Kind::NotRegular, path);
    }
    errno = 0;
    std::FILE* file = _wfopen(path.c_str(), L"rb");
    if (file == nullptr) {
        return SystemFailure(Failure::Step::Read, Utf8FromPath(path), errno != 0 ? errno : EACCES);
    }
    out.reset(file);
    struct _stat64 info {};
    if (_fstat64(_fileno(file), &info) != 0) {
        return SystemFailure(Failure::Step::Read, Utf8FromPath(path), errno);
    }
    return static_cast<std::uint64_t>(info.st_size);
}

// Reads up to count bytes at from; fewer only at the end of the file.
Result<std::size_t> ReadAt(std::FILE* file, char* into, std::size_t count, std::uint64_t from,
                           const std::filesystem::path& path) {
    if (_fseeki64(file, static_cast<__int64>(from), SEEK_SET) != 0) {
        return SystemFailure(Failure::Step::Read, Utf8FromPath(path), errno);
    }
    const std::size_t got = std::fread(into, 1, count, file);
    if (std::ferror(file) != 0) {
        return SystemFailure(Failure::Step::Read, Utf8FromPath(path), errno != 0 ? errno : EIO);
    }
    return got;
}

}  // namespace

void IgnoreFileSizeSignal() {}  // no such signal here

void RemoveOnInterrupt(const std::filesystem::path&) {}

namespace {
// The C runtime turns CR LF into LF in text mode; the stored bytes must pass unchanged.
void PrepareStandardStreams() {
    ::_setmode(::_fileno(stdin), _O_BINARY);
    ::_setmode(::_fileno(stdout), _O_BINARY);
}
}  // namespace

Result<std::string> ReadStandardInput(std::uint64_t limit) {
    PrepareStandardStreams();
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
    PrepareStandardStreams();
    if (std::fwrite(bytes.data(), 1, bytes.size(), stdout) != bytes.size() ||
        std::fflush(stdout) != 0) {
        return SystemFailure(Failure::Step::Write, "-", errno != 0 ? errno : EIO);
    }
    return {};
}

bool StandardOutputIsTerminal() {
    return ::_isatty(::_fileno(stdout)) != 0;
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
        std::error_code ec;
        std::filesystem::rename(from, to, ec);  // MoveFileEx with MOVEFILE_REPLACE_EXISTING
        if (ec) {
            Failure f = SystemFailure(Failure::Step::Write, Utf8FromPath(to), ec.value());
            f.detail = ec.message();  // a Windows error, not an errno
            return f;
        }
        return {};
    }
    // Windows' own rename never replaces an existing file.
    if (::_wrename(from.c_str(), to.c_str()) != 0) {
        if (errno == EEXIST || (errno == EACCES && std::filesystem::exists(to))) {
            return Refusal(Failure::Kind::Exists, to);
        }
        return SystemFailure(Failure::Step::Write, Utf8FromPath(to), errno);
    }
    return {};
}

void SetAfterLengthHook(AfterLengthHook hook) {
    afterLength = hook;
}

Result<std::string> ReadTail(const std::filesystem::path& path, std::size_t count,
                             std::string_view needs) {
    File file;
    const Result<std::uint64_t> length = OpenRegular(path, file);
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
    const Result<std::size_t> got =
        ReadAt(file.get(), bytes.data(), count, length.value() - count, path);
    if (!got) {
        return got.failure();
    }
    if (got.value() != count) {
        return Refusal(Failure::Kind::Changed, path);
    }
    return bytes;
}

Result<std::string> ReadHead(const std::filesystem::path& path, std::size_t count) {
    File file;
    const Result<std::uint64_t> length = OpenRegular(path, file);
    if (!length) {
        return length.failure();
    }
    std::string bytes(count, '\0');
    const Result<std::size_t> got = ReadAt(file.get(), bytes.data(), count, 0, path);
    if (!got) {
        return got.failure();
    }
    bytes.resize(got.value());
    return bytes;
}

Result<std::string> ReadAll(const std::filesystem::path& path, std::uint64_t limit) {
    File file;
    const Result<std::uint64_t> length = OpenRegular(path, file);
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
    const auto size = static_cast<std::size_t>(length.value());
    std::string bytes(size + 1, '\0');
    const Result<std::size_t> got = ReadAt(file.get(), bytes.data(), size + 1, 0, path);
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
    errno = 0;
    // "x": only if nothing of that name exists; "b": no line-end translation.
    std::FILE* file = _wfopen(path.c_str(), L"wbx");
    if (file == nullptr) {
        return SystemFailure(Failure::Step::Write, Utf8FromPath(path), errno != 0 ? errno : EIO);
    }
    int error = 0;
    if (std::fwrite(bytes.data(), 1, bytes.size(), file) != bytes.size() ||
        std::fflush(file) != 0) {
        error = errno != 0 ? errno : EIO;
    }
    if (std::fclose(file) != 0 && error == 0) {
        error = errno != 0 ? errno : EIO;
    }
    if (error != 0) {
        return SystemFailure(Failure::Step::Write, Utf8FromPath(path), error);
    }
    return {};
}

}  // namespace pelmora::fileio
