// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>
#include <string>
#include <vector>

// --help and --version, the same on every system: the exit code when the arguments asked
// for one of them (and it was printed), nothing when the window is to open.
[[nodiscard]] std::optional<int> AnswerStartOptions(const std::vector<std::string>& arguments);
