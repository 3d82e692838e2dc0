// SPDX-License-Identifier: GPL-3.0-or-later
#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <fstream>

#include "core/FileIo.h"

namespace pelmora::fileio {
namespace {
AfterLengthHook afterLength = nullptr;
}

void IgnoreFileSizeSignal() {}  // no such signal here

void SetAfterLengthHook(AfterLengthHook hook) {
    afterLength = hook;
}

Tail ReadTail(const std::filesystem::path& path, std::size_t count) {
    Tail tail;
    std::error_code ec;
    const auto status = std::filesystem::status(path, ec);
    if (ec) {
        tail.error = ec.value();
        return tail;
    }
    if (std::filesystem::is_directory(status)) {
        tail.status = TailStatus::Folder;
        return tail;
    }
    if (!std::filesystem::is_regular_file(status)) {
        tail.status = TailStatus::NotRegular;
        return tail;
    }
    errno = 0;
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        tail.error = errno != 0 ? errno : EACCES;
        return tail;
    }
    in.seekg(0, std::ios::end);
    const std::streamoff length = in.tellg();
    tail.length = length < 0 ? 0 : static_cast<std::uint64_t>(length);
    if (length < static_cast<std::streamoff>(count)) {
        tail.status = TailStatus::TooShort;
        return tail;
    }
    if (afterLength != nullptr) {
        afterLength(path);
    }
    tail.bytes.resize(count);
    in.seekg(length - static_cast<std::streamoff>(count), std::ios::beg);
    in.read(tail.bytes.data(), static_cast<std::streamsize>(count));
    tail.status =
        in.gcount() == static_cast<std::streamsize>(count) ? TailStatus::Ok : TailStatus::Changed;
    return tail;
}

int WriteNewFile(const std::filesystem::path& path, std::string_view bytes) {
    errno = 0;
    std::FILE* file = _wfopen(path.c_str(), L"wbx");
    if (file == nullptr) {
        return errno != 0 ? errno : EIO;
    }
    int error = 0;
    if (std::fwrite(bytes.data(), 1, bytes.size(), file) != bytes.size() ||
        std::fflush(file) != 0) {
        error = errno != 0 ? errno : EIO;
    }
    if (std::fclose(file) != 0 && error == 0) {
        error = errno != 0 ? errno : EIO;
    }
    return error;
}

}  // namespace pelmora::fileio
