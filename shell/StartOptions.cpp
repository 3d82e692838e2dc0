// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/StartOptions.h"

#include <cstdio>

#include "core/Product.h"
#include "core/Translate.h"

// Prints the help or the version when that option is the single argument, and gives exit code 0.
// Anything else prints nothing and gives no value, which tells the caller to go on.
std::optional<int> AnswerStartOptions(const std::vector<std::string>& arguments) {
    // With no argument or several, this is empty and matches no option, so "--help x" falls
    // through as a bitmap path does.
    const std::string only = arguments.size() == 1 ? arguments.front() : std::string();
    if (only == "--help" || only == "-h") {
        std::puts(
            pelmora::Tr(
                "Usage: pelmora [BITMAP]\n"
                "\n"
                "Opens the Pelmora window. Given the path of a 72x28 one-bit BMP, first converts "
                "it:\n"
                "inverts the picture, reverses its rows, asks for the message text and writes the\n"
                "stored-message file into the current folder.\n"
                "\n"
                "  --help     show this text\n"
                "  --version  show the version\n"
                "\n"
                "Without a display, use pelmora-cli.")
                .c_str());
        return 0;
    }
    if (only == "--version") {
        std::printf("Pelmora %s\n%s", pelmora::kVersionText, pelmora::kLicenceNotice);
        return 0;
    }
    return std::nullopt;
}
