// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "core/Result.h"

// A GNU message catalogue (.mo, as msgfmt writes it) read into memory with every offset and
// length checked, for the systems without a gettext of their own, and for a locale that
// glibc's gettext would not translate.
namespace pelmora {

class MoCatalogue {
public:
    // Refuses a file that is not a catalogue, or whose tables point outside it.
    [[nodiscard]] static Result<MoCatalogue> Parse(std::string_view bytes,
                                                   const std::string& nameUtf8);

    // The translation of text, or nullptr when there is none (or it is empty).
    [[nodiscard]] const std::string* Find(std::string_view text) const;
    // The translation of a text with a plural for n, by the catalogue's Plural-Forms rule.
    [[nodiscard]] const std::string* FindPlural(std::string_view singular, unsigned long n) const;

    [[nodiscard]] std::size_t size() const { return texts_.size(); }

private:
    std::unordered_map<std::string, std::vector<std::string>> texts_;  // by msgid, its forms
    std::string plural_ = "n != 1";  // the Plural-Forms expression, checked when read
    unsigned long forms_ = 2;
};

// What LANGUAGE and a locale name ask for, most wanted first, each followed by its language
// alone: "de_AT:ru" gives de_AT, de, ru. LANGUAGE comes first, even in the C locale, since the
// texts are written in UTF-8 whatever the locale says; then the locale, unless it is C.
[[nodiscard]] std::vector<std::string> WantedLanguages(std::string_view language,
                                                       std::string_view locale);

// The first non-empty of LC_ALL, LC_MESSAGES and LANG, as a program without setlocale reads it.
[[nodiscard]] std::string MessagesLocaleFromEnvironment();

// True for the locales in which gettext translates nothing: C, POSIX and C.UTF-8.
[[nodiscard]] bool IsPlainLocale(std::string_view locale);

// Where the catalogues lie: share/locale beside the program's folder.
[[nodiscard]] std::filesystem::path LocaleFolder();

// The catalogue of the first wanted language that has one there, if any.
[[nodiscard]] std::optional<MoCatalogue> LoadCatalogue(const std::filesystem::path& folder,
                                                       const std::vector<std::string>& languages);

}  // namespace pelmora
