// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/AtomicFile.h"

#include <cerrno>
#include <filesystem>
#include <optional>
#include <random>

#include "core/FileIo.h"
#include "core/FilePath.h"

namespace pelmora {
namespace {

namespace fs = std::filesystem;

// A name of fixed length, so that a target whose name is as long as the system allows can
// still be written.
fs::path TemporaryPathBeside(const fs::path& target, std::mt19937_64& random) {
    static constexpr char kHex[] = "0123456789abcdef";
    std::string name = ".pelmora-";
    auto value = random();
    for (int i = 0; i < 12; ++i, value >>= 4U) {
        name.push_back(kHex[value & 0xFU]);
    }
    fs::path temp = target;
    temp.replace_filename(name + ".tmp");
    return temp;
}

// The permissions of the file that is replaced, for the new one (a private 0600 file stays
// private); none when there is no such file.
std::optional<fs::perms> PermissionsOf(const fs::path& target) {
    std::error_code ec;
    const fs::file_status old = fs::status(target, ec);
    if (ec || !fs::is_regular_file(old)) {
        return std::nullopt;
    }
    return old.permissions();
}

bool IsNameTaken(const Result<void>& written) {
    return !written && written.failure().kind == Failure::Kind::System &&
           written.failure().error == EEXIST;
}

}  // namespace

Result<void> WriteFileAtomically(const std::string& pathUtf8, std::string_view bytes,
                                 WriteOptions options) {
    const fs::path target = PathFromUtf8(pathUtf8);
    static std::mt19937_64 random{std::random_device{}()};

    const std::optional<fs::perms> permissions =
        options.replace ? PermissionsOf(target) : std::nullopt;
    fs::path temp;
    Result<void> written = SystemFailure(Failure::Step::Write, pathUtf8, EEXIST);
    for (int attempt = 0; attempt < 16 && IsNameTaken(written); ++attempt) {
        temp = TemporaryPathBeside(target, random);
        fileio::RemoveOnInterrupt(temp);
        written = fileio::WriteNewFile(temp, bytes, permissions);
    }
    Result<void> renamed;
    if (written) {
        renamed = fileio::MoveInto(temp, target, options.replace);
        if (renamed) {
            fileio::RemoveOnInterrupt({});
            return {};
        }
    }
    std::error_code ignored;
    if (!IsNameTaken(written)) {
        fs::remove(temp, ignored);  // ours: created by the attempt that failed
    }
    fileio::RemoveOnInterrupt({});
    if (!written) {
        Failure f = written.failure();
        f.path = pathUtf8;  // the target the user asked for, not the temporary name
        return f;
    }
    Failure f = renamed.failure();
    f.step = Failure::Step::Write;
    f.path = pathUtf8;
    if (fs::is_directory(target, ignored)) {
        f.kind = Failure::Kind::InTheWay;
    }
    return f;
}

}  // namespace pelmora
