// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <vector>

namespace pelmora {

// The arguments after the program's name, as the rest of the program takes text and paths:
// the system's own bytes where they are bytes, UTF-8 where the system's arguments are wide
// (main's argv there is in the ANSI code page, which cannot hold every text or name).
[[nodiscard]] std::vector<std::string> ProgramArguments(int argc, char** argv);

}  // namespace pelmora
