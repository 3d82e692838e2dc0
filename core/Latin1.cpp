// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/Latin1.h"

#include "core/LineBreaks.h"

namespace pelmora {
namespace {

// Not a code point: what a malformed sequence decodes to, apart from a real U+FFFD.
constexpr char32_t kMalformed = 0x110000;

// Decodes one UTF-8 sequence at s[i]; returns the code point and advances i, or
// kMalformed for a malformed sequence (advancing one byte).
char32_t NextCodePoint(std::string_view s, std::size_t& i) {
    // The caller guarantees i < s.size(). The byte is taken as unsigned because a signed char
    // above 0x7F would be negative and pass the ASCII test below.
    const auto lead = static_cast<unsigned char>(s[i]);
    int length = 0;
    char32_t c = 0;
    if (lead < 0x80) {
        ++i;
        return lead;
    }
    if ((lead & 0xE0U) == 0xC0U) {
        length = 2;
        c = lead & 0x1FU;
    } else if ((lead & 0xF0U) == 0xE0U) {
        length = 3;
        c = lead & 0x0FU;
    } else if ((lead & 0xF8U) == 0xF0U) {
        length = 4;
        c = lead & 0x07U;
    } else {
        ++i;
        return kMalformed;
    }
    // The text ends inside the sequence. Only the lead byte is consumed, so the bytes after it are
    // decoded on their own.
    if (i + static_cast<std::size_t>(length) > s.size()) {
        ++i;
        return kMalformed;
    }
    for (int k = 1; k < length; ++k) {
        const auto next = static_cast<unsigned char>(s[i + static_cast<std::size_t>(k)]);
        // Not a continuation byte: E2 41 42 gives one kMalformed, then "A" and "B" are still read.
        if ((next & 0xC0U) != 0x80U) {
            ++i;
            return kMalformed;
        }
        // Each continuation byte adds six bits: C3 A9 starts as 3 and becomes (3 << 6) | 0x29 =
        // 0xE9.
        c = (c << 6U) | (next & 0x3FU);
    }
    // The smallest code point for each length, indexed by it. C0 80 decodes to 0, below 0x80, and
    // is refused as an overlong form; surrogates and values past 0x10FFFF are refused with it.
    static constexpr char32_t kShortest[] = {0, 0, 0x80, 0x800, 0x10000};
    if (c < kShortest[length] || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) {
        ++i;
        return kMalformed;
    }
    i += static_cast<std::size_t>(length);
    return c;
}

}  // namespace

Latin1Text Latin1FromUtf8(std::string_view text) {
    // Breaks are unified before decoding, which is sound on raw UTF-8 because bytes 13 and 10
    // never occur inside a longer sequence.
    const std::string utf8 = WithLineBreaks(text, "\r\n");
    Latin1Text out;
    out.bytes.reserve(utf8.size());
    std::size_t i = 0;
    while (i < utf8.size()) {
        const char32_t c = NextCodePoint(utf8, i);
        if (c <= 0xFF) {
            // ISO-8859-1 is the first 256 code points, so the value is the byte.
            out.bytes.push_back(static_cast<char>(c));
        } else if (c == kMalformed) {
            out.bytes.push_back('?');
            out.unmappable.push_back(U'\uFFFD');
            out.malformed = true;
        } else {
            out.bytes.push_back('?');
            out.unmappable.push_back(c);
        }
    }
    return out;
}

Ucs2Text Ucs2FromUtf8(std::string_view text) {
    const std::string utf8 = WithLineBreaks(text, "\r\n");
    Ucs2Text out;
    out.units.reserve(utf8.size());
    std::size_t i = 0;
    while (i < utf8.size()) {
        const char32_t c = NextCodePoint(utf8, i);
        // This test comes first: kMalformed is itself above 0xFFFF and would otherwise be listed
        // as a character outside the plane.
        if (c == kMalformed) {
            out.units.push_back(u'\uFFFD');
            out.malformed = true;
        } else if (c > 0xFFFF) {
            out.outsidePlane.push_back(c);
        } else {
            out.units.push_back(static_cast<char16_t>(c));
        }
    }
    return out;
}

std::string Utf8FromUcs2(std::u16string_view units) {
    std::string out;
    // One unit takes at most three bytes.
    out.reserve(units.size() * 3);
    for (const char16_t unit : units) {
        // A lone surrogate is no character: shown as the replacement character.
        const bool surrogate = unit >= 0xD800 && unit <= 0xDFFF;
        out += Utf8FromCodePoint(surrogate ? U'\uFFFD' : static_cast<char32_t>(unit));
    }
    return out;
}

// The lead byte tells the length and the rest carry six bits each: 0xE9 gives C3 A9. The range is
// not checked, so c must be a real code point.
std::string Utf8FromCodePoint(char32_t c) {
    std::string out;
    if (c < 0x80) {
        out.push_back(static_cast<char>(c));
    } else if (c < 0x800) {
        out.push_back(static_cast<char>(0xC0U | (c >> 6U)));
        out.push_back(static_cast<char>(0x80U | (c & 0x3FU)));
    } else if (c < 0x10000) {
        out.push_back(static_cast<char>(0xE0U | (c >> 12U)));
        out.push_back(static_cast<char>(0x80U | ((c >> 6U) & 0x3FU)));
        out.push_back(static_cast<char>(0x80U | (c & 0x3FU)));
    } else {
        out.push_back(static_cast<char>(0xF0U | (c >> 18U)));
        out.push_back(static_cast<char>(0x80U | ((c >> 12U) & 0x3FU)));
        out.push_back(static_cast<char>(0x80U | ((c >> 6U) & 0x3FU)));
        out.push_back(static_cast<char>(0x80U | (c & 0x3FU)));
    }
    return out;
}

std::string Utf8FromLatin1(std::string_view latin1) {
    std::string out;
    out.reserve(latin1.size() * 2);
    for (const char ch : latin1) {
        // Without the unsigned cast a byte such as E9 could turn negative and become a huge code
        // point.
        out += Utf8FromCodePoint(static_cast<unsigned char>(ch));
    }
    return out;
}

}  // namespace pelmora
