// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>

#include "core/Bytes.h"
#include "core/Result.h"

namespace pelmora {

// The last 336 bytes of a file: the 28 stored rows of a 72×28 one-bit bitmap. Reads only the
// tail, so the file's size does not matter, and no header.
[[nodiscard]] Result<BitmapBlock> ReadBitmapTail(const std::string& pathUtf8);

}  // namespace pelmora
