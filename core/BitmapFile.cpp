// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/BitmapFile.h"

#include "core/FileIo.h"
#include "core/FilePath.h"

namespace pelmora {

Result<BitmapBlock> ReadBitmapTail(const std::string& pathUtf8) {
    if (pathUtf8.empty()) {
        Failure f;
        f.kind = Failure::Kind::NoName;
        return f;
    }
    Result<std::string> tail =
        fileio::ReadTail(PathFromUtf8(pathUtf8), kBitmapBlockSize, "a 72×28 one-bit bitmap");
    if (!tail) {
        Failure f = tail.failure();
        f.path = pathUtf8;  // as the user spelt it
        return f;
    }
    return FirstBytes<kBitmapBlockSize>(tail.value());
}

}  // namespace pelmora
