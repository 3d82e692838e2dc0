// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "core/Result.h"
#include "core/StoredMessage.h"

namespace cli {

// Which text item the message carries: ISO-8859-1 when the text fits it (auto), always
// ISO-8859-1 (refusing what does not fit), or always the Unicode item.
enum class Encoding { Auto, Latin1, Ucs2 };

struct TextChoice {
    Encoding encoding = Encoding::Auto;
    std::optional<std::string> transliterate;  // an ICU rule: Latin letters, then ISO-8859-1
};

// The text item with its signature, or why the given text cannot be sent.
using MessageText = pelmora::Result<pelmora::TextItem>;

// Whether a failure of the two below is the user's to mend in the options (exit 2): a text
// longer than its limit, or a transliteration rule ICU does not know.
[[nodiscard]] bool IsTextUsageError(const pelmora::Failure& failure);

// "auto", "latin1" or "ucs2"; nullopt for anything else.
[[nodiscard]] std::optional<Encoding> EncodingNamed(std::string_view name);

[[nodiscard]] MessageText TextFromUtf8(const std::string& utf8, std::string_view signatureSuffix,
                                       const TextChoice& choice = {});

// From --text or --text-file; neither gives the empty text.
[[nodiscard]] MessageText ReadMessageText(const std::optional<std::string>& text,
                                          const std::optional<std::string>& textFile,
                                          std::string_view signatureSuffix,
                                          const TextChoice& choice = {});

}  // namespace cli
