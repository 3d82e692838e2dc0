// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>
#include <string>

namespace cli {

// The message text as the text item carries it (ISO-8859-1, CR LF breaks, at most 99
// bytes), or the sentence that says why the given text cannot be sent.
struct MessageText {
    std::string latin1;
    std::string error;
};

[[nodiscard]] MessageText TextFromUtf8(const std::string& utf8);

// From --text or --text-file; neither gives the empty text.
[[nodiscard]] MessageText ReadMessageText(const std::optional<std::string>& text,
                                          const std::optional<std::string>& textFile);

}  // namespace cli
