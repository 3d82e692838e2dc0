// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "cli/PhoneCommands.h"
#include "core/Bytes.h"

namespace cli {

// send's whole list: the recipients checked, the journal read, a fresh reference for each
// message, then each recipient through the phone (one connection) or the gateway, with a line
// for each and a summary. The exit status: 0 all sent, 1 anything failed or left uncertain.
[[nodiscard]] int SendToAll(const SendRequest& request, const pelmora::StoredFile& file);

}  // namespace cli
