// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/Translate.h"

#include <clocale>

namespace pelmora {

void StartTranslations() {
    std::setlocale(LC_ALL, "");
    std::setlocale(LC_NUMERIC, "C");  // numbers in the texts and files keep their one form
    OpenCatalogue();
}

std::string FormatList(std::string_view pattern, const std::string* values, std::size_t count) {
    std::string out;
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        // {1} to {9}; anything else in braces is text.
        if (pattern[i] == '{' && i + 2 < pattern.size() && pattern[i + 2] == '}' &&
            pattern[i + 1] >= '1' && pattern[i + 1] <= '9' &&
            static_cast<std::size_t>(pattern[i + 1] - '1') < count) {
            out += values[pattern[i + 1] - '1'];
            i += 2;
            continue;
        }
        out += pattern[i];
    }
    return out;
}

}  // namespace pelmora
