// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <ctime>
#include <string_view>

#include "core/MessageFields.h"
#include "core/Result.h"

namespace pelmora {

// The computer's local date, time and zone at `when`, as a time stamp carries them; a
// failure if the zone is not a whole number of quarter hours from GMT.
[[nodiscard]] Result<TimeStamp> LocalTimeStamp(std::time_t when);

// A local date and time given without a zone, with the zone the computer has at that moment;
// a failure for a time the clocks skip. `what` names it in the message.
[[nodiscard]] Result<TimeStamp> WithLocalZone(const TimeStamp& local, std::string_view what);

}  // namespace pelmora
