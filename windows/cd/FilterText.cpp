// SPDX-License-Identifier: GPL-3.0-or-later
#include "windows/cd/FilterText.h"

#include <cstddef>

namespace cdfilter {
namespace {

// Split at "|"; an empty text gives no parts at all.
std::vector<std::string> Split(const std::string& text) {
    std::vector<std::string> parts;
    if (text.empty()) {
        return parts;
    }
    std::size_t start = 0;
    for (;;) {
        const std::size_t bar = text.find('|', start);
        // With no bar left, npos - start still covers what remains, so substr takes the rest; "a|"
        // gives "a" and an empty part.
        parts.push_back(text.substr(start, bar - start));
        if (bar == std::string::npos) {
            return parts;
        }
        start = bar + 1;
    }
}

}  // namespace

FileTypes ReadFilter(const std::string& filter) {
    const std::vector<std::string> p = Split(filter);
    const auto has = [&p](int i) { return i >= 0 && static_cast<std::size_t>(i) < p.size(); };
    FileTypes types;
    if (has(0)) {
        types.hasText = true;
        types.text = p[0];
    }
    int n = 0;
    std::string acc;
    // "D|*.x" matches after one pass, with n at 2. An odd number of parts or an empty filter never
    // matches, and n stops at 102.
    while (!(n > 100 || "|" + filter == acc)) {
        if (has(n) && has(n + 1)) {
            acc += "|" + p[static_cast<std::size_t>(n)] + "|" + p[static_cast<std::size_t>(n + 1)];
        }
        n += 2;
    }
    types.n = n;
    // One slot per index up to n, though at most n / 2 are filled; a description without a pattern
    // leaves its slot empty.
    types.patterns.assign(static_cast<std::size_t>(n) + 1, std::string());
    for (int i = 0; i <= n - 2; i += 2) {
        if (has(i)) {
            types.descriptions.push_back(p[static_cast<std::size_t>(i)]);
        }
        if (has(i + 1)) {
            types.patterns[static_cast<std::size_t>(i / 2)] = p[static_cast<std::size_t>(i + 1)];
        }
    }
    return types;
}

}  // namespace cdfilter
