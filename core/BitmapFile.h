// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <string>

#include "core/Bytes.h"
#include "core/Result.h"

namespace pelmora {

// The last 336 bytes of a file: the 28 stored rows of a 72×28 one-bit bitmap. Reads only the
// tail, so the file's size does not matter, and no header.
[[nodiscard]] Result<BitmapBlock> ReadBitmapTail(const std::string& pathUtf8);

// The same from one opening, with the file's first headCount bytes beside it (to tell a
// picture format by): the outer result fails only when the file cannot be read at all.
struct BitmapFileEnds {
    std::string head;
    Result<BitmapBlock> tail;
};
[[nodiscard]] Result<BitmapFileEnds> ReadBitmapFileEnds(const std::string& pathUtf8,
                                                        std::size_t headCount);

}  // namespace pelmora
