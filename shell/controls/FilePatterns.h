// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <string_view>
#include <vector>

// The file list's patterns, for a system whose own matching differs (Windows' FindFirstFile
// also matches the short 8.3 names): "*" is any run of characters, "?" any one, "[a-c]" one
// of a set and "[!a-c]" one outside it, an unclosed "[" itself; several patterns part with
// ";". On UTF-16, a surrogate pair is one character. Letter case is the caller's: give the
// name and the pattern in one case.
namespace filepatterns {

// The patterns of a text such as "*.bmp;*.dib", empty ones left out.
[[nodiscard]] std::vector<std::u16string> Split(std::u16string_view patterns);
[[nodiscard]] bool Matches(std::u16string_view pattern, std::u16string_view name);

}  // namespace filepatterns
