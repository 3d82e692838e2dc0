// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <vector>

#include "core/Bytes.h"
#include "core/MessageFields.h"
#include "core/Result.h"

// Where a message leaves for many recipients when not through the phone on the cable:
// gammu-smsd's queue or Kannel's smsbox. Each hand-over is one recipient's whole message.
namespace pelmora::phone {

// One part as a gateway takes it: the user-data header as it stands in the user data (its
// length octet first) and the 8-bit payload after it.
struct OutgoingPart {
    std::string header;
    std::string payload;
};

// A message to send: its parts in order, all carrying this concatenation reference.
struct OutgoingMessage {
    std::vector<OutgoingPart> parts;
    int reference = 0;
};

// What the gateway calls what it took: a queue id, or message ids, as it names them.
struct HandedOver {
    std::string id;
};

class Gateway {
public:
    virtual ~Gateway() = default;
    // Hands the whole message to one recipient; a failure's text carries the gateway's own
    // answer. Never retries: a part whose fate is unknown is a failure that says so.
    [[nodiscard]] virtual Result<HandedOver> HandOver(const OutgoingMessage& message,
                                                      const Address& recipient) = 0;
};

// The stored file's parts, their concatenation reference replaced by `reference`.
[[nodiscard]] OutgoingMessage OutgoingOf(const StoredFile& file, int reference);

}  // namespace pelmora::phone
