// SPDX-License-Identifier: GPL-3.0-or-later
#include <filesystem>

#include "core/FilePath.h"
#include "shell/ProgramArguments.h"

// Copies the arguments from index 1 on, in order, each passing through a path to get the file
// layer's spelling.
std::vector<std::string> ProgramArguments(int argc, char** argv) {
    std::vector<std::string> arguments;
    for (int i = 1; i < argc; ++i) {
        arguments.push_back(pelmora::Utf8FromPath(std::filesystem::path(argv[i])));
    }
    return arguments;
}
