// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/controls/FileDialogFilter.h"

#include <algorithm>

namespace {

// Cuts the filter at each ";;", trims the pieces and writes each twice, whole as the name and then
// as its pattern list. Blank pieces are dropped.
constexpr std::string_view kSpaces = " \t";

std::string_view Trimmed(std::string_view text) {
    const auto first = text.find_first_not_of(kSpaces);
    if (first == std::string_view::npos) {
        return {};
    }
    return text.substr(first, text.find_last_not_of(kSpaces) - first + 1);
}

// The patterns of one choice: what its last brackets hold, or all of it without them.
std::string_view PatternText(std::string_view choice) {
    const auto open = choice.rfind('(');
    // The choice must not be empty here, since back() reads its last character; WindowsFileFilter
    // skips empty ones. For "All files (*)", the bracket is at 10 of 13 characters, so 13 - 10 - 2
    // = 1 character is kept.
    if (choice.back() != ')' || open == std::string_view::npos) {
        return choice;
    }
    return choice.substr(open + 1, choice.size() - open - 2);
}

std::string Patterns(std::string_view text) {
    std::string joined;
    std::size_t at = 0;
    while (at < text.size()) {
        // With no separator left, find gives npos, which min turns into the end of the text.
        const auto end = std::min(text.find_first_of(" \t;", at), text.size());
        if (const std::string_view pattern = text.substr(at, end - at); !pattern.empty()) {
            joined += joined.empty() ? "" : ";";
            joined += pattern == "*" ? std::string_view("*.*") : pattern;
        }
        at = end + 1;
    }
    // Empty brackets list every file.
    return joined.empty() ? "*.*" : joined;
}

}  // namespace

std::string WindowsFileFilter(std::string_view filter) {
    std::string list;
    std::size_t at = 0;
    while (at <= filter.size()) {
        const auto end = std::min(filter.find(";;", at), filter.size());
        if (const std::string_view choice = Trimmed(filter.substr(at, end - at)); !choice.empty()) {
            list.append(choice);
            list += '\0';
            list += Patterns(PatternText(choice));
            list += '\0';
        }
        // After the last choice this passes the filter's size, which ends the loop.
        at = end + 2;
    }
    if (!list.empty()) {
        list += '\0';
    }
    return list;
}
