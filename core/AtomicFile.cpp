// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/AtomicFile.h"

#include <cerrno>
#include <filesystem>
#include <random>
#include <system_error>

#include "core/FileIo.h"
#include "core/FilePath.h"

namespace pelmora {
namespace {

namespace fs = std::filesystem;

std::string Failure(const std::string& path, const std::string& reason) {
    return "Could not write \"" + path + "\": " + reason + ".";
}

std::string SystemReason(int error) {
    return std::error_code(error, std::generic_category()).message();
}

fs::path TemporaryPathBeside(const fs::path& target, std::mt19937_64& random) {
    static constexpr char kHex[] = "0123456789abcdef";
    std::string suffix;
    auto value = random();
    for (int i = 0; i < 12; ++i, value >>= 4U) {
        suffix.push_back(kHex[value & 0xFU]);
    }
    fs::path temp = target;
    temp.replace_filename("." + Utf8FromPath(target.filename()) + "." + suffix + ".tmp");
    return temp;
}

}  // namespace

std::string WriteFileAtomically(const std::string& pathUtf8, std::string_view bytes) {
    const fs::path target = PathFromUtf8(pathUtf8);
    static std::mt19937_64 random{std::random_device{}()};

    fs::path temp;
    int error = EEXIST;
    for (int attempt = 0; attempt < 16 && error == EEXIST; ++attempt) {
        temp = TemporaryPathBeside(target, random);
        error = fileio::WriteNewFile(temp, bytes);
    }
    std::error_code renamed;
    if (error == 0) {
        fs::rename(temp, target, renamed);
        if (!renamed) {
            return {};
        }
    }
    std::error_code ignored;
    if (error != EEXIST) {
        fs::remove(temp, ignored);  // ours: created by the attempt that failed
    }
    if (error != 0) {
        return Failure(pathUtf8, SystemReason(error));
    }
    if (fs::is_directory(target, ignored)) {
        return Failure(pathUtf8, "a folder of that name is in the way");
    }
    return Failure(pathUtf8, renamed.message());
}

}  // namespace pelmora
