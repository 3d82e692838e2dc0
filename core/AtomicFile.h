// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "core/Result.h"

namespace pelmora {

struct WriteOptions {
    // false: anything of that name is kept, and the write fails with Kind::Exists.
    bool replace = true;
};

// Writes bytes under pathUtf8 so that no reader ever sees half a file and nothing that
// stands there is lost, by what stands there (a link is followed to see it, and stays):
// - nothing: the bytes go into an unnamed file that gets the name once it is whole, or, where
//   the system has none, into a temporary file beside it that is moved there;
// - a regular file: the bytes go into a temporary file beside it, with its permissions (a
//   private 0600 file stays private), which is renamed over it: it is the old file or the
//   whole new one (through a link, the file the link names);
// - a FIFO or a character device (/dev/null, a printer): the bytes are written into it as a
//   stream and it stays; a FIFO that no program reads from fails at once, and a terminal is
//   refused;
// - a folder (Kind::InTheWay), a block device or a socket: refused, and left as it is.
// No temporary file is left behind, not even when a signal ends the program; nothing is
// synced to the disk (as with cp, the system writes it back in its own time).
[[nodiscard]] Result<void> WriteFileAtomically(const std::string& pathUtf8, std::string_view bytes,
                                               WriteOptions options = {});

// Writes bytes under the first free one of nameFor(1), nameFor(2), ... (the same way, taking
// each only if nothing of that name exists, as two programs may want the same name at once)
// and gives the name taken.
[[nodiscard]] Result<std::string> WriteFileUnderFreeName(
    const std::function<std::string(int)>& nameFor, std::string_view bytes);

}  // namespace pelmora
