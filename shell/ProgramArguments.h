// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <vector>

// The arguments after the program's name, each as the file layer spells paths: the system's
// own bytes where paths are bytes (a name that is not UTF-8 stays as it is), UTF-8 where
// they are wide. Taken before Qt sees them, since Qt decodes them into text.
[[nodiscard]] std::vector<std::string> ProgramArguments(int argc, char** argv);
