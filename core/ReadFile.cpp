// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/ReadFile.h"

#include "core/FileIo.h"
#include "core/FilePath.h"

namespace pelmora {
namespace {

// Checks the name, lets fileio do the reading or opening, and then refuses empty content. A
// failure from fileio is passed on with its path replaced by the text the caller gave, so messages
// show that spelling and not a converted path.
Failure NoName() {
    Failure f;
    f.kind = Failure::Kind::NoName;
    return f;
}

Failure EmptyFile(const std::string& pathUtf8) {
    Failure f;
    f.kind = Failure::Kind::Empty;
    f.path = pathUtf8;
    return f;
}

}  // namespace

Result<std::string> ReadFileBytes(const std::string& pathUtf8, std::uint64_t limit,
                                  bool allowEmpty) {
    if (pathUtf8.empty()) {
        return NoName();
    }
    Result<std::string> bytes = fileio::ReadAll(PathFromUtf8(pathUtf8), limit);
    if (!bytes) {
        // A copy, as failure() is const; the kind and the other details stay as fileio set them.
        Failure f = bytes.failure();
        f.path = pathUtf8;  // as the user spelt it
        return f;
    }
    if (bytes.value().empty() && !allowEmpty) {
        return EmptyFile(pathUtf8);
    }
    return bytes;
}

Result<std::unique_ptr<ByteSource>> OpenFileSource(const std::string& pathUtf8) {
    if (pathUtf8.empty()) {
        return NoName();
    }
    Result<std::unique_ptr<ByteSource>> source = fileio::OpenSource(PathFromUtf8(pathUtf8));
    if (!source) {
        Failure f = source.failure();
        f.path = pathUtf8;  // as the user spelt it
        return f;
    }
    // There is no allowEmpty here: a source of size zero is refused.
    if (source.value()->size() == 0) {
        return EmptyFile(pathUtf8);
    }
    return source;
}

}  // namespace pelmora
