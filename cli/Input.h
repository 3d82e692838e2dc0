// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>

#include "core/Result.h"

namespace cli {

// "-" names standard input on the command line.
inline constexpr const char* kStandardStream = "-";

// pelmora::Describe with "-" named as the standard stream it stands for.
[[nodiscard]] std::string Sentence(pelmora::Failure failure);

// A report on standard output; when it cannot be printed, standard error says so, and what
// was done stands.
void Report(const std::string& text);

// A file name as printed on standard output: escaped as in messages when it holds
// control characters and standard output is a terminal, else as it is, for scripts.
[[nodiscard]] std::string ShownName(const std::string& path);

// The whole of a named file, or of standard input for "-", up to the tool's input limit.
[[nodiscard]] pelmora::Result<std::string> ReadInput(const std::string& path);

}  // namespace cli
