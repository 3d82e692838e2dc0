// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace pelmora {

// The message's text item is ISO-8859-1, one byte a character. Line breaks (CR LF, LF or CR)
// become the two bytes 13 10; a character outside ISO-8859-1, or a byte that is not UTF-8,
// becomes "?".
struct Latin1Text {
    std::string bytes;
    std::u32string unmappable;  // each character that became "?", in order
    bool malformed = false;     // some bytes were not UTF-8 (each listed above as U+FFFD)
};

[[nodiscard]] Latin1Text Latin1FromUtf8(std::string_view utf8);

// The same text as UTF-16 code units for the Unicode text item, line breaks as CR LF. A
// character outside the Basic Multilingual Plane has no single unit: it is listed and left out.
struct Ucs2Text {
    std::u16string units;
    std::u32string outsidePlane;  // each character left out, in order
    bool malformed = false;       // some bytes were not UTF-8 (each became U+FFFD)
};

[[nodiscard]] Ucs2Text Ucs2FromUtf8(std::string_view utf8);

// UTF-16 code units (of the Basic Multilingual Plane) back to UTF-8.
[[nodiscard]] std::string Utf8FromUcs2(std::u16string_view units);

// ISO-8859-1 bytes back to UTF-8 (for showing a stored text).
[[nodiscard]] std::string Utf8FromLatin1(std::string_view latin1);

// One code point as UTF-8.
[[nodiscard]] std::string Utf8FromCodePoint(char32_t c);

}  // namespace pelmora
