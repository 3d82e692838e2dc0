// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>

namespace pelmora {

// The last 336 bytes of a file, or the sentence that says why they could not be read.
struct BitmapTail {
    std::string block;  // 336 bytes when error is empty
    std::string error;  // names the file and the reason
};

// Reads only the tail, so the file's size does not matter; reads no header.
[[nodiscard]] BitmapTail ReadBitmapTail(const std::string& pathUtf8);

}  // namespace pelmora
