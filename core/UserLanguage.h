// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>

namespace pelmora {

// The language the user's system settings name when no environment variable does, as a
// locale name ("ru_RU"), or empty: Windows' display language; on POSIX systems the
// environment is that setting, so nothing more is asked. One file per system.
[[nodiscard]] std::string UserLanguage();

}  // namespace pelmora
