// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "core/Display.h"

#include "windows/form1/Form1Platform.h"
#include "windows/form1/form1.h"

class Dialogs;

namespace mMain {

// The cyan around the phone on the skin, cut out of the window.
inline constexpr unsigned TransparentColor = pelmora::kTransparentColor;

// The command-line text Windows would hand the program for a path given as these arguments:
// joined by single spaces and put in double quotes, so the path comes through exactly as
// given, quotes of its own included; empty without arguments. The bytes are kept as they are.
[[nodiscard]] std::string CommandLineText(const std::vector<std::string>& arguments);

// The main window and the core's platform on it, for as long as the program runs.
struct Program {
    Program(Dialogs& dialogs, const std::string& commandLine);
    Form1 form1;
    Form1Platform platform;
    Module1::PlatformInUse platformInUse;  // after platform: released before it goes
};

// Start-up: loads the main window (whose Load handler converts a bitmap named on the
// command line), dresses it in the skin, cuts it to the skin's shape and shows it.
[[nodiscard]] std::unique_ptr<Program> Main(Dialogs& dialogs, const std::string& commandLine);

}  // namespace mMain
