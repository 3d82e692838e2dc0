// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <string_view>

#include "core/Bytes.h"
#include "core/MessageFields.h"
#include "core/TemplateList.h"

namespace pelmora {

// The template's stored form: 544 decimal byte values separated by commas; the build's
// service-centre number already sits in the three address fields.
extern const char kTemplateList[];

// The same template as bytes, parsed and checked when the program was built.
extern const StoredFile kTemplateBytes;

// " /" and the 20-character domain set at build time: 22 characters.
extern const char kSignatureSuffix[];

// The whole file: the template's four fixed stretches around the text field and the two
// parts of the picture.
[[nodiscard]] StoredFile AssembleStoredMessage(const StoredFile& smiTemplate,
                                               const TextField& smsText,
                                               const ImageRows& imageData);

// The same into an existing file buffer (for batches: nothing to allocate or copy out).
void AssembleStoredMessageInto(StoredFile& out, const StoredFile& smiTemplate,
                               const TextField& smsText, const ImageRows& imageData);

// The text item a message carries: ISO-8859-1 in its padded 121-byte field, or, for a text
// that does not fit ISO-8859-1, UTF-16 (big-endian in the file) as long as the text itself.
enum class TextEncoding { kLatin1, kUcs2 };
struct TextItem {
    TextEncoding encoding = TextEncoding::kLatin1;
    TextField latin1{};   // the text and its signature, padded (kLatin1)
    std::u16string ucs2;  // the text and its signature, at most kUcs2TextMaxLength units (kUcs2)

    friend bool operator==(const TextItem&, const TextItem&) = default;
};

// The item of a Latin-1 text field, and of a Unicode text and its ISO-8859-1 signature; the
// caller has checked the length (longer is cut).
[[nodiscard]] TextItem Latin1Item(const TextField& smsText);
[[nodiscard]] TextItem Ucs2Item(std::u16string_view text, std::string_view latin1Signature);

// The one way a message is made: the template's stretches around the text item and the
// picture, then each field that is set. With no field set it is AssembleStoredMessage's file.
[[nodiscard]] StoredFile BuildStoredMessage(const TextField& smsText, const ImageRows& imageData,
                                            const MessageFields& fields = {},
                                            const StoredFile& smiTemplate = kTemplateBytes);

// The same into an existing file buffer.
void BuildStoredMessageInto(StoredFile& out, const TextField& smsText, const ImageRows& imageData,
                            const MessageFields& fields = {},
                            const StoredFile& smiTemplate = kTemplateBytes);

// The same for either text item: a Latin-1 item gives the file above byte for byte; a
// Unicode item moves the picture up behind it, and the third part shrinks to what is left.
[[nodiscard]] StoredFile BuildStoredMessage(const TextItem& text, const ImageRows& imageData,
                                            const MessageFields& fields = {},
                                            const StoredFile& smiTemplate = kTemplateBytes);
void BuildStoredMessageInto(StoredFile& out, const TextItem& text, const ImageRows& imageData,
                            const MessageFields& fields = {},
                            const StoredFile& smiTemplate = kTemplateBytes);

// Whether a name is a stored-message file's: it ends in .smi, in any case.
[[nodiscard]] bool IsStoredMessageName(std::string_view path);

// Whether bytes begin as a stored-message file does (its header's fixed first bytes), to
// tell one from a picture whatever its name.
[[nodiscard]] bool StartsAsStoredMessage(std::string_view bytes);

// "24/04/2003" and "14:33:24" give "24.04.2003-14.33.24-out.smi".
[[nodiscard]] std::string OutputFileName(std::string dateText, std::string timeText);

// The text field from a message text already in ISO-8859-1: the text, then the signature,
// padded with spaces or cut to the field's length.
[[nodiscard]] TextField TextFieldFor(std::string_view latin1Text,
                                     std::string_view signature = kSignatureSuffix);
// The same with the signature the fields choose.
[[nodiscard]] TextField TextFieldFor(std::string_view latin1Text, const MessageFields& fields);

}  // namespace pelmora
