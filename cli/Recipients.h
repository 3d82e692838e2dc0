// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "core/MessageFields.h"
#include "core/Result.h"

// The numbers send takes: --to as often as given, then --to-file's lines. Every number is
// checked before anything is sent; one listed twice is sent to once, and said so.
namespace cli {

struct RecipientList {
    std::vector<pelmora::Address> numbers;  // in order, each once
    std::vector<std::string> repeated;      // a note for each number listed again
};

// A file: one number a line; blank lines and from "#" to the end of a line are skipped; a bad
// number is named with the file and its line.
[[nodiscard]] pelmora::Result<RecipientList> RecipientsOf(const std::vector<std::string>& to,
                                                          const std::optional<std::string>& file);

// The same list as a text, for a journal to tell whether it is the same: one number a line.
[[nodiscard]] std::string ListText(const std::vector<pelmora::Address>& numbers);

}  // namespace cli
