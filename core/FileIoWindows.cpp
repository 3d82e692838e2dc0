// SPDX-License-Identifier: GPL-3.0-or-later
#define WIN32_LEAN_AND_MEAN
#define NOMINMAX
#include <windows.h>

#include <fcntl.h>
#include <io.h>
#include <share.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <optional>
#include <string>

#include "core/FileIo.h"
#include "core/FileIoSystem.h"
#include "core/FilePath.h"

namespace pelmora::fileio {

Result<RegularFile> RegularFile::Open(const std::filesystem::path& path) {
    // A folder or a device is refused before it is opened, so that nothing waits on it.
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
    std::FILE* handle = _wfopen(path.c_str(), L"rb");
    if (handle == nullptr) {
        return SystemFailure(Failure::Step::Read, Utf8FromPath(path), errno != 0 ? errno : EACCES);
    }
    RegularFile file(handle, path, 0);  // closes the stream on every path from here
    struct _stat64 info {};
    if (_fstat64(_fileno(handle), &info) != 0) {
        return SystemFailure(Failure::Step::Read, Utf8FromPath(path), errno);
    }
    file.length_ = static_cast<std::uint64_t>(info.st_size);
    return file;
}

RegularFile::~RegularFile() {
    if (handle_ != kNone) {
        std::fclose(handle_);
    }
}

Result<std::size_t> RegularFile::ReadAt(char* into, std::size_t count, std::uint64_t from) const {
    if (_fseeki64(handle_, static_cast<__int64>(from), SEEK_SET) != 0) {
        return SystemFailure(Failure::Step::Read, Utf8FromPath(path_), errno);
    }
    const std::size_t got = std::fread(into, 1, count, handle_);
    if (std::ferror(handle_) != 0) {
        return SystemFailure(Failure::Step::Read, Utf8FromPath(path_), errno != 0 ? errno : EIO);
    }
    return got;
}

// Windows' file index would need a handle; the full path with links resolved serves here.
std::string IdentityOf(const std::filesystem::path& path) {
    std::error_code ec;
    const std::filesystem::path real = std::filesystem::canonical(path, ec);
    return ec ? std::string() : Utf8FromPath(real);
}

// The C runtime turns CR LF into LF in text mode; the stored bytes must pass unchanged.
void UseBinaryStandardStreams() {
    ::_setmode(::_fileno(stdin), _O_BINARY);
    ::_setmode(::_fileno(stdout), _O_BINARY);
}

void IgnoreFileSizeSignal() {}  // no such signal here

void RemoveOnInterrupt(const std::filesystem::path&) {}

bool StandardOutputIsTerminal() {
    return ::_isatty(::_fileno(stdout)) != 0;
}

bool StandardErrorIsTerminal() {
    return ::_isatty(::_fileno(stderr)) != 0;
}

std::filesystem::path ProgramFile() {
    std::wstring self(MAX_PATH, L'\0');
    while (self.size() <= 32768) {  // the longest path Windows has
        const DWORD length =
            ::GetModuleFileNameW(nullptr, self.data(), static_cast<DWORD>(self.size()));
        if (length == 0) {
            return {};
        }
        if (length < self.size()) {
            self.resize(length);
            return std::filesystem::path(self);
        }
        self.resize(self.size() * 2);  // cut short: try a larger buffer
    }
    return {};
}

Result<void> Rename(const std::filesystem::path& from, const std::filesystem::path& to,
                    bool replace) {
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

Result<void> WriteNewFile(const std::filesystem::path& path, std::string_view bytes,
                          std::optional<std::filesystem::perms> permissions) {
    errno = 0;
    // Only if nothing of that name exists (_O_EXCL), with no line-end translation. Not fopen's
    // "x": msvcrt.dll, which MinGW's programs use, does not know it and would replace a file.
    const int descriptor = ::_wsopen(path.c_str(), _O_WRONLY | _O_CREAT | _O_EXCL | _O_BINARY,
                                     _SH_DENYNO, _S_IREAD | _S_IWRITE);
    if (descriptor < 0) {
        return SystemFailure(Failure::Step::Write, Utf8FromPath(path), errno != 0 ? errno : EIO);
    }
    std::FILE* file = ::_fdopen(descriptor, "wb");
    if (file == nullptr) {
        const int error = errno != 0 ? errno : EIO;
        ::_close(descriptor);
        return SystemFailure(Failure::Step::Write, Utf8FromPath(path), error);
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
    if (permissions) {  // Windows keeps only whether the file is read-only
        std::error_code ec;
        std::filesystem::permissions(path, *permissions, ec);
    }
    return {};
}

Result<bool> CreateWhole(const std::filesystem::path&, std::string_view) {
    return false;  // no unnamed files here: the caller writes a temporary file and moves it
}

Result<void> WriteIntoStream(const std::filesystem::path& path, std::string_view bytes) {
    errno = 0;
    std::FILE* stream = _wfopen(path.c_str(), L"wb");  // a device such as NUL: nothing to cut
    if (stream == nullptr) {
        return SystemFailure(Failure::Step::Write, Utf8FromPath(path), errno != 0 ? errno : EIO);
    }
    int error = 0;
    if (std::fwrite(bytes.data(), 1, bytes.size(), stream) != bytes.size() ||
        std::fflush(stream) != 0) {
        error = errno != 0 ? errno : EIO;
    }
    if (std::fclose(stream) != 0 && error == 0) {
        error = errno != 0 ? errno : EIO;
    }
    if (error != 0) {
        return SystemFailure(Failure::Step::Write, Utf8FromPath(path), error);
    }
    return {};
}

std::string IdentityOfStandardInput() {
    return {};  // a redirected file's name is not known here
}

}  // namespace pelmora::fileio
