// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace pelmora {

// The template's stored form: 544 decimal byte values separated by commas; the build's
// service-centre number already sits in the three address fields.
extern const char kTemplateList[];

// " /" and the 20-character domain set at build time: 22 characters.
extern const char kSignatureSuffix[];

// The 544 template bytes from their stored form; nullopt if the list does not hold exactly
// 544 values of 0 to 255.
[[nodiscard]] std::optional<std::string> TemplateFromList(std::string_view list);

// The whole file: the template's four fixed stretches around the 121-byte text and the two
// parts of the 252-byte picture. Both must have their full length.
[[nodiscard]] std::string AssembleStoredMessage(std::string_view smiTemplate,
                                                std::string_view smsText,
                                                std::string_view imageData);

// Writes the file into an existing 544-byte buffer (for batches: no allocation).
void AssembleStoredMessageInto(char* out, std::string_view smiTemplate, std::string_view smsText,
                               std::string_view imageData);

// "24/04/2003" and "14:33:24" give "24.04.2003-14.33.24-out.smi".
[[nodiscard]] std::string OutputFileName(std::string dateText, std::string timeText);

// The 121-byte text field from a message text already in ISO-8859-1: text and signature,
// padded with spaces or cut.
[[nodiscard]] std::string TextFieldFor(std::string_view latin1Text);

}  // namespace pelmora
