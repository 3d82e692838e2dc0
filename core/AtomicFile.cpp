// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/AtomicFile.h"

#include <cerrno>
#include <filesystem>
#include <optional>
#include <random>

#include "core/FileIo.h"
#include "core/FilePath.h"
#include "core/Translate.h"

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

bool IsNameTaken(const Result<void>& written) {
    return !written && written.failure().kind == Failure::Kind::System &&
           written.failure().error == EEXIST;
}

Failure Refused(Failure::Kind kind, const std::string& pathUtf8, const std::string& detail = {}) {
    Failure f;
    f.kind = kind;
    f.step = Failure::Step::Write;
    f.path = pathUtf8;
    f.detail = detail;
    return f;
}

// The bytes into a temporary file beside the target, then moved over it (replace) or to it
// only if the name is free.
Result<void> WriteBesideAndMove(const fs::path& target, const std::string& pathUtf8,
                                std::string_view bytes, std::optional<fs::perms> permissions,
                                bool replace) {
    static std::mt19937_64 random{std::random_device{}()};
    fs::path temp;
    Result<void> written = SystemFailure(Failure::Step::Write, pathUtf8, EEXIST);
    for (int attempt = 0; attempt < 16 && IsNameTaken(written); ++attempt) {
        temp = TemporaryPathBeside(target, random);
        fileio::RemoveOnInterrupt(temp);
        written = fileio::WriteNewFile(temp, bytes, permissions);
    }
    Result<void> renamed;
    if (written) {
        renamed = fileio::MoveInto(temp, target, replace);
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

}  // namespace

Result<void> WriteFileAtomically(const std::string& pathUtf8, std::string_view bytes,
                                 WriteOptions options) {
    if (pathUtf8.empty()) {
        return Refused(Failure::Kind::NoName, pathUtf8);
    }
    const fs::path target = PathFromUtf8(pathUtf8);
    // A second look when the name was taken between the look and the write.
    for (int look = 0; look < 2; ++look) {
        std::error_code ec;
        fs::file_status found = fs::symlink_status(target, ec);
        fs::path replaced = target;
        if (found.type() == fs::file_type::symlink) {
            found = fs::status(target, ec);
            if (found.type() == fs::file_type::regular) {
                // The file a link names is replaced and the link stays: a link the user made,
                // or /dev/stdout, which a rename would take from the whole system.
                replaced = fs::canonical(target, ec);
                if (ec) {
                    return SystemFailure(Failure::Step::Write, pathUtf8, ec.value());
                }
            }
        }
        switch (found.type()) {
            case fs::file_type::not_found: {
                const Result<bool> made = fileio::CreateWhole(target, bytes);
                if (made && made.value()) {
                    return {};
                }
                if (made) {
                    return WriteBesideAndMove(target, pathUtf8, bytes, std::nullopt,
                                              options.replace);
                }
                if (made.failure().kind == Failure::Kind::Exists && options.replace) {
                    continue;
                }
                Failure f = made.failure();
                f.path = pathUtf8;
                return f;
            }
            case fs::file_type::regular:
                if (!options.replace) {
                    return Refused(Failure::Kind::Exists, pathUtf8);
                }
                return WriteBesideAndMove(replaced, pathUtf8, bytes, found.permissions(), true);
            case fs::file_type::directory:
                return Refused(Failure::Kind::InTheWay, pathUtf8);
            case fs::file_type::fifo:
            case fs::file_type::character:
                // Never renamed over: a device or a FIFO (as /dev/tty) would be lost for good.
                if (!options.replace) {
                    return Refused(Failure::Kind::Exists, pathUtf8);
                }
                if (Result<void> streamed = fileio::WriteIntoStream(target, bytes); !streamed) {
                    Failure f = streamed.failure();
                    f.path = pathUtf8;
                    return f;
                }
                return {};
            case fs::file_type::block:
                return Refused(Failure::Kind::Invalid, pathUtf8,
                               Tr("it is a disk device, which is never written to"));
            case fs::file_type::socket:
                return Refused(Failure::Kind::Invalid, pathUtf8, Tr("it is a socket"));
            default:
                // Not seen (a folder on the way that cannot be searched, say): the write
                // itself reports why.
                return WriteBesideAndMove(target, pathUtf8, bytes, std::nullopt, options.replace);
        }
    }
    // Taken twice by a name that still looks free, as a link to nothing does.
    return WriteBesideAndMove(target, pathUtf8, bytes, std::nullopt, options.replace);
}

Result<std::string> WriteFileUnderFreeName(const std::function<std::string(int)>& nameFor,
                                           std::string_view bytes) {
    constexpr int kTries = 1000;
    for (int n = 1;; ++n) {
        std::string name = nameFor(n);
        const Result<void> written = WriteFileAtomically(name, bytes, {false});
        if (written) {
            return name;
        }
        const Failure::Kind kind = written.failure().kind;
        if ((kind != Failure::Kind::Exists && kind != Failure::Kind::InTheWay) || n == kTries) {
            return written.failure();
        }
    }
}

}  // namespace pelmora
