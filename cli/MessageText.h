// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <optional>
#include <string>

#include "core/Layout.h"
#include "core/Result.h"

namespace cli {

// The message text as the text item carries it (ISO-8859-1, CR LF breaks, at most `limit`
// bytes: 99 beside the build's signature), or why the given text cannot be sent.
using MessageText = pelmora::Result<std::string>;

// Whether a failure of the two below is a text longer than its limit.
[[nodiscard]] bool IsTextTooLong(const pelmora::Failure& failure);

[[nodiscard]] MessageText TextFromUtf8(const std::string& utf8,
                                       std::size_t limit = pelmora::kTextMaxLength);

// From --text or --text-file; neither gives the empty text.
[[nodiscard]] MessageText ReadMessageText(const std::optional<std::string>& text,
                                          const std::optional<std::string>& textFile,
                                          std::size_t limit = pelmora::kTextMaxLength);

}  // namespace cli
