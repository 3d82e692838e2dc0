// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <string_view>

#include "core/Result.h"

namespace pelmora {

struct WriteOptions {
    // false: an existing file of that name is kept, and the write fails with Kind::Exists.
    bool replace = true;
};

// Writes bytes to a temporary file beside the target and renames it over the target, so the
// target is either the old file or the complete new one; no temporary file is left behind,
// not even when the program is interrupted. A file that is replaced keeps its permissions.
[[nodiscard]] Result<void> WriteFileAtomically(const std::string& pathUtf8, std::string_view bytes,
                                               WriteOptions options = {});

}  // namespace pelmora
