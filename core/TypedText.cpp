// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/TypedText.h"

#include <cstdio>

#include "core/Latin1.h"
#include "core/Layout.h"
#include "core/MessageFields.h"
#include "core/Translate.h"
#include "core/Transliteration.h"

namespace pelmora {
namespace {

// Measures UTF-16 text by the limits of the two text items and words the hints about it.
// TypedLength and FittingUnits walk the text with CharacterUnits and price each step with Cost, so
// they agree on what a character is and what it takes. EncodingOf chooses the item, and TypedLimit
// turns that choice and the signature into a limit. InLatinLetters hands the text to
// TransliterateUtf8 and converts the answer back to UTF-16.
bool IsHigh(char16_t u) {
    return u >= 0xD800 && u <= 0xDBFF;
}
bool IsLow(char16_t u) {
    return u >= 0xDC00 && u <= 0xDFFF;
}

// The code units of the character at i: two for a surrogate pair and for CR LF.
std::size_t CharacterUnits(std::u16string_view text, std::size_t i) {
    // Half a surrogate pair, or a CR without its LF, is one unit, so a walk always moves on, even
    // over malformed text.
    const bool pair = i + 1 < text.size() && ((IsHigh(text[i]) && IsLow(text[i + 1])) ||
                                              (text[i] == u'\r' && text[i + 1] == u'\n'));
    return pair ? 2 : 1;
}

// The first unit alone decides the price, so "a\r\nb" and "a\nb" both come to 4; a surrogate pair
// costs 1.
std::size_t Cost(char16_t first) {
    return first == u'\r' || first == u'\n' ? 2 : 1;
}

}  // namespace

TextEncoding EncodingOf(std::u16string_view text) {
    for (const char16_t u : text) {
        // ISO-8859-1 is the first 256 code points of Unicode, so one comparison decides.
        // Surrogates lie above it and ask for the Unicode item too.
        if (u > 0xFF) {
            return TextEncoding::kUcs2;
        }
    }
    return TextEncoding::kLatin1;
}

std::size_t TypedLength(std::u16string_view text) {
    std::size_t length = 0;
    for (std::size_t i = 0; i < text.size(); i += CharacterUnits(text, i)) {
        length += Cost(text[i]);
    }
    return length;
}

std::size_t TypedLimit(TextEncoding encoding, std::string_view signatureSuffix) {
    if (encoding == TextEncoding::kLatin1) {
        return TextLimit(signatureSuffix);
    }
    // The sizes are unsigned: without the minimum, a suffix longer than the item would wrap to a
    // huge limit instead of giving 0.
    return kUcs2TextMaxLength - std::min(signatureSuffix.size(), kUcs2TextMaxLength);
}

std::size_t FittingUnits(std::u16string_view before, std::u16string_view inserted,
                         std::u16string_view after, std::string_view signatureSuffix) {
    std::size_t length = TypedLength(before) + TypedLength(after);
    bool unicode =
        EncodingOf(before) == TextEncoding::kUcs2 || EncodingOf(after) == TextEncoding::kUcs2;
    std::size_t end = 0;
    while (end < inserted.size()) {
        const std::size_t units = CharacterUnits(inserted, end);
        const bool grows = EncodingOf(inserted.substr(end, units)) == TextEncoding::kUcs2;
        const std::size_t longer = length + Cost(inserted[end]);
        // With limits of 99 and 38 and 50 Latin-1 letters before, inserting "ab" and then a
        // Cyrillic letter takes "ab" at length 52; the Cyrillic letter would make 53 against 38,
        // so the answer is 2.
        const TextEncoding needed = unicode || grows ? TextEncoding::kUcs2 : TextEncoding::kLatin1;
        if (longer > TypedLimit(needed, signatureSuffix)) {
            break;  // the limits only shrink and the length only grows from here
        }
        length = longer;
        unicode = unicode || grows;
        end += units;
    }
    return end;
}

std::optional<char32_t> FirstOutsidePlane(std::u16string_view text) {
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (IsHigh(text[i]) && i + 1 < text.size() && IsLow(text[i + 1])) {
            // Each half carries ten bits: D83D DE00 gives 0x3D << 10 = 0xF400, plus 0x200, plus
            // 0x10000, which is U+1F600.
            return 0x10000 + ((char32_t(text[i]) - 0xD800) << 10U) +
                   (char32_t(text[i + 1]) - 0xDC00);
        }
        if (IsHigh(text[i]) || IsLow(text[i])) {
            return 0xFFFD;  // half a pair stands for a character no item can carry either
        }
    }
    return std::nullopt;
}

std::string CodePointName(char32_t c) {
    char code[16];
    std::snprintf(code, sizeof code, "U+%04X", static_cast<unsigned>(c));
    const std::string name = CharacterName(c);
    return name.empty() ? code : std::string(code) + " " + name;
}

std::string EncodingHint(TextEncoding encoding, std::size_t length) {
    // The length is passed twice: to TrN to pick the plural form, and to Format to fill in {1}.
    return Format(encoding == TextEncoding::kUcs2
                      ? TrN("Unicode text: {1} character", "Unicode text: {1} characters", length)
                      : TrN("Latin-1 text: {1} character", "Latin-1 text: {1} characters", length),
                  length);
}

std::string OutsidePlaneHint(char32_t c) {
    return Format(Tr("Refused: {1}"), CodePointName(c));
}

Result<std::u16string> InLatinLetters(std::u16string_view text) {
    // The rule keeps to the plane it was given, so nothing is dropped on the way back.
    Result<std::string> latin = TransliterateUtf8(Utf8FromUcs2(text), kDefaultTransliteration);
    if (!latin) {
        return latin.failure();
    }
    return Ucs2FromUtf8(latin.value()).units;
}

}  // namespace pelmora
