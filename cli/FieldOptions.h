// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <ctime>
#include <optional>
#include <string>

#include "cli/Arguments.h"
#include "core/MessageFields.h"
#include "core/Result.h"

namespace cli {

// The fields from --smsc (when it is the stored message's), --sender, --time, --signature
// and --no-signature, each checked; what is not named stays unset. A usage failure names the
// value and why it cannot be used. `now` is the moment --time now stands for.
[[nodiscard]] pelmora::Result<pelmora::MessageFields> FieldsOf(const Arguments& arguments,
                                                               bool smscIsStored, std::time_t now);

// --time's value: now, or a date and time with or without its zone.
[[nodiscard]] pelmora::Result<pelmora::TimeStamp> TimeOf(const std::string& option,
                                                         std::time_t now);

}  // namespace cli
