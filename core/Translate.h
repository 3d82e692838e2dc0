// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>

// The user's language for every text the programs write for people to read, from one gettext
// catalogue (text domain "pelmora") that the command line and the window share.
// TranslateGettext.cpp (glibc) and TranslateMo.cpp (the catalogue read by MoCatalogue) are the
// two sides of it; the texts stay in English until StartTranslations() has run.
namespace pelmora {

inline constexpr const char* kTextDomain = "pelmora";

// Sets the locale from the environment (numbers stay in the C form) and opens the catalogue
// of the language LANGUAGE, LC_ALL, LC_MESSAGES or LANG asks for, found beside the program:
// ../share/locale/LL/LC_MESSAGES/pelmora.mo, both where it is installed and in the build tree.
void StartTranslations();
// The catalogue alone, the locale left as it is: for a module loaded into a program that has
// started its translations, and that holds its own copy of the core.
void OpenCatalogue();

// The text in the user's language, or as it is when the catalogue lacks it.
[[nodiscard]] std::string Tr(std::string_view text);
// The form for n of a text with a singular and a plural ("{1} problem", "{1} problems").
[[nodiscard]] std::string TrN(std::string_view singular, std::string_view plural, std::uint64_t n);

// n as the catalogues' plural rules take it (an unsigned long, 32 bits on Windows): beyond
// that, a number with the same last six digits, which is all any rule looks at.
[[nodiscard]] constexpr unsigned long PluralNumber(std::uint64_t n) {
    constexpr std::uint64_t kLargest = static_cast<unsigned long>(-1);
    return static_cast<unsigned long>(n <= kLargest ? n : 1'000'000 + n % 1'000'000);
}

// Marks a text in a table for the catalogue; it is translated where it is read, with Tr.
constexpr const char* N_(const char* text) {
    return text;
}

// The pattern with {1}, {2}, ... replaced by the values, so that a translation can put them in
// its own order: Format(Tr("{1} of {2}"), 1, 3).
[[nodiscard]] std::string FormatList(std::string_view pattern, const std::string* values,
                                     std::size_t count);

inline std::string FormatValue(std::string_view text) {
    return std::string(text);
}
template <class T>
requires std::is_integral_v<T> std::string FormatValue(T number) {
    return std::to_string(number);
}

template <class... Values>
[[nodiscard]] std::string Format(std::string_view pattern, const Values&... values) {
    const std::array<std::string, sizeof...(Values)> texts{FormatValue(values)...};
    return FormatList(pattern, texts.data(), texts.size());
}

}  // namespace pelmora
