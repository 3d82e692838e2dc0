// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "core/Result.h"
#include "core/StoredMessage.h"
#include "core/Translate.h"

// The rules a text typed into the window keeps, on UTF-16 as editors hold it: which text
// item it needs, how much of it fits there beside the signature, and the hint-line words.
namespace pelmora {

// ISO-8859-1 while every character fits it, else the Unicode item.
[[nodiscard]] TextEncoding EncodingOf(std::u16string_view text);

// Characters as both limits count them: a line break (CR LF, LF or CR) counts two, as it
// travels as CR LF.
[[nodiscard]] std::size_t TypedLength(std::u16string_view text);

// How much the user may type beside the signature: 99 in ISO-8859-1 and 38 in the Unicode
// item with the build's own 22-character signature.
[[nodiscard]] std::size_t TypedLimit(TextEncoding encoding,
                                     std::string_view signatureSuffix = kSignatureSuffix);

// How many code units of `inserted`, put between `before` and `after`, keep the whole text
// within the limit of the item it then needs; cut between characters. A letter that moves
// the text into the Unicode item brings the smaller limit with it.
[[nodiscard]] std::size_t FittingUnits(std::u16string_view before, std::u16string_view inserted,
                                       std::u16string_view after,
                                       std::string_view signatureSuffix = kSignatureSuffix);

// The first character beyond the Basic Multilingual Plane (an emoji), which neither item
// carries.
[[nodiscard]] std::optional<char32_t> FirstOutsidePlane(std::u16string_view text);

// "U+1F600 GRINNING FACE"; the code alone where ICU is missing.
[[nodiscard]] std::string CodePointName(char32_t c);

// The hint line on a switch of item: "Unicode text: 38 characters", "Latin-1 text: 1 character".
[[nodiscard]] std::string EncodingHint(TextEncoding encoding, std::size_t length);

// The hint line when such a character is refused: "Refused: U+1F600 GRINNING FACE" (short
// enough for the line; the glyph itself is often missing from its font).
[[nodiscard]] std::string OutsidePlaneHint(char32_t c);

// The text in Latin letters by the default rule (Russian by BGN/PCGN), line breaks as CR LF; a
// System failure where ICU is missing.
[[nodiscard]] Result<std::u16string> InLatinLetters(std::u16string_view text);

// What the hint line says when Latin letters were asked for without ICU.
inline constexpr const char* kLatinLettersNeedIcu = N_("Latin letters need ICU");

}  // namespace pelmora
