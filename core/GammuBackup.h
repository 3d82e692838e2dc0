// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>

#include "core/Bytes.h"

namespace pelmora {

// The stored message as gammu's SMS backup text, the file `gammu restoresms` and
// `gammu addsms` read: one section a part, each the received part as the record holds it
// (service centre, sender, time stamp, read, 8-bit class 1, user-data header and payload),
// bound for `folder` (gammu's folder number; 1 is the first inbox on most phones).
[[nodiscard]] std::string GammuBackupText(const StoredFile& file, int folder);

}  // namespace pelmora
