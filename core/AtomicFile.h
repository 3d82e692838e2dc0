// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <string_view>

namespace pelmora {

// Writes bytes to a temporary file beside the target and renames it over the target, so the
// target is either the old file or the complete new one. Returns an empty string on success,
// otherwise a sentence naming the file and the system's reason; no temporary file is left.
[[nodiscard]] std::string WriteFileAtomically(const std::string& pathUtf8, std::string_view bytes);

}  // namespace pelmora
