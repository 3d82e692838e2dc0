// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/BitmapFile.h"

#include <system_error>

#include "core/FileIo.h"
#include "core/FilePath.h"
#include "core/Layout.h"

namespace pelmora {
namespace {

BitmapTail Failure(const std::string& path, const std::string& reason) {
    return {{}, "Cannot load \"" + path + "\": " + reason + "."};
}

}  // namespace

BitmapTail ReadBitmapTail(const std::string& pathUtf8) {
    if (pathUtf8.empty()) {
        return Failure(pathUtf8, "no file name was given");
    }
    fileio::Tail tail = fileio::ReadTail(PathFromUtf8(pathUtf8), kBitmapBlockSize);
    switch (tail.status) {
        case fileio::TailStatus::Ok:
            return {std::move(tail.bytes), {}};
        case fileio::TailStatus::Folder:
            return Failure(pathUtf8, "it is a folder, not a bitmap file");
        case fileio::TailStatus::NotRegular:
            // A FIFO or a device would block or never end; only a plain file has a tail.
            return Failure(pathUtf8, "it is not a regular file");
        case fileio::TailStatus::TooShort:
            return Failure(pathUtf8, "the file is " + std::to_string(tail.length) +
                                         " bytes long, and a 72×28 one-bit bitmap needs at "
                                         "least " +
                                         std::to_string(kBitmapBlockSize) + " bytes");
        case fileio::TailStatus::Changed:
            return Failure(pathUtf8, "the file changed while it was being read");
        case fileio::TailStatus::SystemError:
            break;
    }
    return Failure(pathUtf8, std::error_code(tail.error, std::generic_category()).message());
}

}  // namespace pelmora
