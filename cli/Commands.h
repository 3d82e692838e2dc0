// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>

#include "cli/Arguments.h"
#include "core/Failure.h"

namespace cli {

// Each command on the parsed arguments; the values are checked before any file is read or
// phone touched. Each returns the exit status: 0 done, 1 an input, a file or the phone
// failed, 2 a usage error.
[[nodiscard]] int Convert(const Arguments& arguments);
[[nodiscard]] int Preview(const Arguments& arguments);
[[nodiscard]] int Show(const Arguments& arguments);
[[nodiscard]] int Store(const Arguments& arguments);
[[nodiscard]] int Send(const Arguments& arguments);
[[nodiscard]] int Export(const Arguments& arguments);
[[nodiscard]] int Fetch(const Arguments& arguments);

// A usage failure as the tool reports it, and its status 2.
[[nodiscard]] int UsageFailure(const std::string& command, const pelmora::Failure& failure);

}  // namespace cli
