// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <string_view>

#include "core/Result.h"
#include "core/Translate.h"

// ICU's transliterator and character names. ICU is loaded the first time one is asked for:
// a conversion that needs neither starts without it.
namespace pelmora {

// Russian as BGN/PCGN write it in Latin letters.
inline constexpr std::string_view kDefaultTransliteration = "Russian-Latin/BGN";

// UTF-8 through an ICU transform (an ID such as "Russian-Latin/BGN", or a compound one), then
// what is still outside ISO-8859-1 through Latin-ASCII; UTF-8 out. A rule ICU does not know
// is an Invalid failure naming it.
[[nodiscard]] Result<std::string> TransliterateUtf8(std::string_view utf8, std::string_view rule);

// How the failure for a rule ICU does not know begins, in the user's language: "... 'RULE'
// (ICU's error name)" follows.
inline constexpr const char* kUnknownRule = N_("ICU has no transliteration rule");

// "GRINNING FACE", or empty where ICU is missing or gives none.
[[nodiscard]] std::string CharacterName(char32_t c);

}  // namespace pelmora
