// SPDX-License-Identifier: GPL-3.0-or-later
#include <windows.h>

#include <shellapi.h>

#include <filesystem>

#include "core/FilePath.h"
#include "core/ProgramArguments.h"

namespace pelmora {

std::vector<std::string> ProgramArguments(int argc, char** argv) {
    std::vector<std::string> arguments;
    int count = 0;
    wchar_t** wide = ::CommandLineToArgvW(::GetCommandLineW(), &count);
    if (wide == nullptr) {  // out of memory: the ANSI ones are better than none
        return {argv + 1, argv + argc};
    }
    for (int i = 1; i < count; ++i) {
        arguments.push_back(Utf8FromPath(std::filesystem::path(wide[i])));
    }
    ::LocalFree(wide);
    return arguments;
}

}  // namespace pelmora
