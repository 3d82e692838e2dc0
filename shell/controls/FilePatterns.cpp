// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/controls/FilePatterns.h"

#include <algorithm>

namespace filepatterns {
namespace {

constexpr std::size_t kNone = std::u16string_view::npos;

bool IsHighSurrogate(char16_t c) {
    return c >= 0xD800 && c <= 0xDBFF;
}
bool IsLowSurrogate(char16_t c) {
    return c >= 0xDC00 && c <= 0xDFFF;
}

// The code units of the name's character at n: two for a surrogate pair.
std::size_t CharacterLength(std::u16string_view name, std::size_t n) {
    return IsHighSurrogate(name[n]) && n + 1 < name.size() && IsLowSurrogate(name[n + 1]) ? 2 : 1;
}

// Whether the set opening at pattern[at] ("[a-c]", "[!x]") holds c; end is set past its "]",
// or to kNone when it is not closed. A "]" straight after the opening is one of the set.
bool InSet(std::u16string_view pattern, std::size_t at, char16_t c, std::size_t& end) {
    std::size_t i = at + 1;
    const bool negated = i < pattern.size() && pattern[i] == u'!';
    if (negated) {
        ++i;
    }
    const std::size_t first = i;
    bool holds = false;
    for (; i < pattern.size() && (pattern[i] != u']' || i == first); ++i) {
        if (i + 2 < pattern.size() && pattern[i + 1] == u'-' && pattern[i + 2] != u']') {
            holds = holds || (pattern[i] <= c && c <= pattern[i + 2]);
            i += 2;
        } else {
            holds = holds || pattern[i] == c;
        }
    }
    if (i >= pattern.size()) {
        end = kNone;
        return false;
    }
    end = i + 1;
    return holds != negated;
}

}  // namespace

std::vector<std::u16string> Split(std::u16string_view patterns) {
    std::vector<std::u16string> parts;
    for (std::size_t start = 0; start <= patterns.size();) {
        const std::size_t end = std::min(patterns.find(u';', start), patterns.size());
        if (end > start) {
            parts.emplace_back(patterns.substr(start, end - start));
        }
        start = end + 1;
    }
    return parts;
}

bool Matches(std::u16string_view pattern, std::u16string_view name) {
    std::size_t p = 0;
    std::size_t n = 0;
    std::size_t star = kNone;  // just past the last "*", to try again one character further
    std::size_t starName = 0;  // where the name stood then
    while (n < name.size()) {
        std::size_t next = p + 1;  // in the pattern, once this character matches
        std::size_t width = 1;     // of the name's character matched
        bool step = false;
        if (p < pattern.size()) {
            if (pattern[p] == u'*') {
                star = ++p;
                starName = n;
                continue;
            }
            if (pattern[p] == u'?') {
                step = true;
                width = CharacterLength(name, n);
            } else if (pattern[p] == u'[') {
                step = CharacterLength(name, n) == 1 && InSet(pattern, p, name[n], next);
                if (next == kNone) {
                    next = p + 1;
                    step = name[n] == u'[';
                }
            } else {
                step = pattern[p] == name[n];
            }
        }
        if (step) {
            p = next;
            n += width;
        } else if (star != kNone) {
            p = star;
            starName += CharacterLength(name, starName);
            n = starName;
        } else {
            return false;
        }
    }
    while (p < pattern.size() && pattern[p] == u'*') {
        ++p;
    }
    return p == pattern.size();
}

}  // namespace filepatterns
