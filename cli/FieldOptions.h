// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <ctime>
#include <optional>
#include <string>

#include "cli/Arguments.h"
#include "core/Bytes.h"
#include "core/MessageFields.h"
#include "core/Result.h"

namespace cli {

// The fields the options name, each checked; what is not named keeps the template's (or the
// .smi file's) value.
struct FieldChoices {
    std::optional<std::string> serviceCentre;  // of the stored message, 11 or 12 digits
    std::optional<pelmora::Address> sender;
    std::optional<pelmora::TimeStamp> firstTime;
    std::optional<std::string> signatureSuffix;  // "" for --no-signature

    // The suffix the text item gets, and the text's room beside it.
    [[nodiscard]] std::string Suffix() const;
    [[nodiscard]] std::size_t TextLimit() const;
    // Writes the named fields into a stored file.
    void ApplyTo(pelmora::StoredFile& file) const;
};

// From --smsc (when it is the stored message's), --sender, --time, --signature and
// --no-signature; a usage failure names the value and why it cannot be used. `now` is the
// moment --time now stands for.
[[nodiscard]] pelmora::Result<FieldChoices> FieldChoicesOf(const Arguments& arguments,
                                                           bool smscIsStored, std::time_t now);

// --time's value: now, or a date and time with or without its zone.
[[nodiscard]] pelmora::Result<pelmora::TimeStamp> TimeOf(const std::string& option,
                                                         std::time_t now);

}  // namespace cli
