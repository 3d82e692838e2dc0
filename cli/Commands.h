// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "cli/Arguments.h"
#include "core/MessageFields.h"

namespace cli {

// Each returns the process's exit status: 0 done, 1 an input could not be read or failed.
[[nodiscard]] int RunConvert(const Arguments& arguments, const pelmora::MessageFields& fields);
[[nodiscard]] int RunPreview(const Arguments& arguments);
[[nodiscard]] int RunShow(const Arguments& arguments);

}  // namespace cli
