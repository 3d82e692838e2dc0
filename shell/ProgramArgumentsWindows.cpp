// SPDX-License-Identifier: GPL-3.0-or-later
#include <windows.h>

#include <shellapi.h>

#include <filesystem>

#include "core/FilePath.h"
#include "shell/ProgramArguments.h"

// Has Windows split the process's own wide command line and converts each argument after the first
// to UTF-8. If the split fails, the list comes back empty, as if no arguments were given.
std::vector<std::string> ProgramArguments(int argc, char** argv) {
    (void)argc;
    (void)argv;  // in the ANSI code page, which cannot hold every name
    std::vector<std::string> arguments;
    int count = 0;
    wchar_t** wide = ::CommandLineToArgvW(::GetCommandLineW(), &count);
    if (wide == nullptr) {
        return arguments;
    }
    for (int i = 1; i < count; ++i) {
        arguments.push_back(pelmora::Utf8FromPath(std::filesystem::path(wide[i])));
    }
    ::LocalFree(wide);
    return arguments;
}
