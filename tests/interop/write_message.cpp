// SPDX-License-Identifier: GPL-3.0-or-later
// Converts one bitmap with a given text the way the window's command line does, with a
// fixed date and time, so an outside decoder can check the file: write_message BMP TEXT.
#include <cstdio>
#include <string>

#include "RecordingPlatform.h"
#include "core/module1/Module1.h"

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fputs("usage: write_message BMP TEXT\n", stderr);
        return 2;
    }
    fixture::RecordingPlatform platform;
    platform.answers.emplace_back(argv[2]);
    const Module1::PlatformInUse inUse(platform);
    Module1::BuildTemplate();
    Module1::ConvertFromCommandLine(argv[1]);
    for (const std::string& message : platform.messages) {
        std::puts(message.c_str());
    }
    return platform.messages.size() == 1 && platform.messages[0].rfind("Converted", 0) == 0 ? 0 : 1;
}
