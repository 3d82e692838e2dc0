// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/Failure.h"

#include <system_error>

namespace pelmora {
namespace {

// "64 MiB", "64 KiB" or "1000 bytes", whichever is exact.
std::string SizeText(std::uint64_t bytes) {
    constexpr std::uint64_t kKiB = 1024;
    if (bytes >= kKiB * kKiB && bytes % (kKiB * kKiB) == 0) {
        return std::to_string(bytes / (kKiB * kKiB)) + " MiB";
    }
    if (bytes >= kKiB && bytes % kKiB == 0) {
        return std::to_string(bytes / kKiB) + " KiB";
    }
    return std::to_string(bytes) + " bytes";
}

}  // namespace

std::string Reason(const Failure& f) {
    using Kind = Failure::Kind;
    switch (f.kind) {
        case Kind::NoName:
            return "no file name was given";
        case Kind::System:
            if (!f.detail.empty()) {
                return f.detail;
            }
            return std::error_code(f.error, std::generic_category()).message();
        case Kind::Folder:
            return "it is a folder";
        case Kind::NotRegular:
            return "it is not a regular file";
        case Kind::Empty:
            return "the file is empty";
        case Kind::TooShort:
            return "the file is " + std::to_string(f.size) + " bytes long, and " + f.detail +
                   " needs at least " + std::to_string(f.limit) + " bytes";
        case Kind::TooLarge:
            return "it is larger than " + SizeText(f.limit);
        case Kind::Changed:
            return "the file changed while it was being read";
        case Kind::InTheWay:
            return "a folder of that name is in the way";
        case Kind::Exists:
            return "a file of that name exists, and is kept";
        case Kind::OutOfMemory:
            return "there is not enough memory";
        case Kind::Invalid:
        case Kind::Phone:
        case Kind::NoPhone:
            break;
    }
    return f.detail;
}

std::string Describe(const Failure& f) {
    if (f.kind == Failure::Kind::NoPhone) {
        return f.detail;  // it ends with a sample configuration, which a full stop would spoil
    }
    // "-" is how the command line names the standard streams.
    const std::string quoted =
        f.path == "-" ? (f.step == Failure::Step::Write ? "standard output" : "standard input")
                      : "\"" + f.path + "\"";
    switch (f.step) {
        case Failure::Step::Read:
            return "Cannot read " + quoted + ": " + Reason(f) + ".";
        case Failure::Step::Write:
            return "Cannot write " + quoted + ": " + Reason(f) + ".";
        case Failure::Step::Use:
            break;
    }
    return (f.path.empty() ? std::string() : quoted + ": ") + Reason(f) + ".";
}

Failure SystemFailure(Failure::Step step, std::string path, int error) {
    Failure f;
    f.kind = Failure::Kind::System;
    f.step = step;
    f.path = std::move(path);
    f.error = error;
    return f;
}

Failure InvalidContent(std::string path, std::string detail, Failure::Step step) {
    Failure f;
    f.kind = Failure::Kind::Invalid;
    f.step = step;
    f.path = std::move(path);
    f.detail = std::move(detail);
    return f;
}

}  // namespace pelmora
