// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/AtomicFile.h"

#include <cerrno>
#include <filesystem>
#include <random>

#include "core/FileIo.h"
#include "core/FilePath.h"

namespace pelmora {
namespace {

namespace fs = std::filesystem;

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

bool IsNameTaken(const Result<void>& written) {
    return !written && written.failure().kind == Failure::Kind::System &&
           written.failure().error == EEXIST;
}

}  // namespace

Result<void> WriteFileAtomically(const std::string& pathUtf8, std::string_view bytes) {
    const fs::path target = PathFromUtf8(pathUtf8);
    static std::mt19937_64 random{std::random_device{}()};

    fs::path temp;
    Result<void> written = SystemFailure(Failure::Step::Write, pathUtf8, EEXIST);
    for (int attempt = 0; attempt < 16 && IsNameTaken(written); ++attempt) {
        temp = TemporaryPathBeside(target, random);
        written = fileio::WriteNewFile(temp, bytes);
    }
    std::error_code renamed;
    if (written) {
        fs::rename(temp, target, renamed);
        if (!renamed) {
            return {};
        }
    }
    std::error_code ignored;
    if (!IsNameTaken(written)) {
        fs::remove(temp, ignored);  // ours: created by the attempt that failed
    }
    if (!written) {
        Failure f = written.failure();
        f.path = pathUtf8;  // the target the user asked for, not the temporary name
        return f;
    }
    if (fs::is_directory(target, ignored)) {
        Failure f;
        f.kind = Failure::Kind::InTheWay;
        f.step = Failure::Step::Write;
        f.path = pathUtf8;
        return f;
    }
    Failure f = SystemFailure(Failure::Step::Write, pathUtf8, renamed.value());
    f.detail = renamed.message();  // in the system's own category, which errno may not be
    return f;
}

}  // namespace pelmora
