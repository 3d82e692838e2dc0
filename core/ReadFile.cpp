// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/ReadFile.h"

#include "core/FileIo.h"
#include "core/FilePath.h"

namespace pelmora {

Result<std::string> ReadFileBytes(const std::string& pathUtf8, std::uint64_t limit,
                                  bool allowEmpty) {
    if (pathUtf8.empty()) {
        Failure f;
        f.kind = Failure::Kind::NoName;
        return f;
    }
    Result<std::string> bytes = fileio::ReadAll(PathFromUtf8(pathUtf8), limit);
    if (!bytes) {
        Failure f = bytes.failure();
        f.path = pathUtf8;  // as the user spelt it
        return f;
    }
    if (bytes.value().empty() && !allowEmpty) {
        Failure f;
        f.kind = Failure::Kind::Empty;
        f.path = pathUtf8;
        return f;
    }
    return bytes;
}

}  // namespace pelmora
