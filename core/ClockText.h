// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <ctime>
#include <string>

namespace pelmora {

// The local date as "dd/MM/yyyy" and the local time as "HH:mm:ss" (24-hour), the texts the
// output file's name is made of.
[[nodiscard]] std::string DateText(std::time_t when);
[[nodiscard]] std::string TimeText(std::time_t when);

}  // namespace pelmora
