// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <vector>

// The file types of the Open File window, from one filter text of the form
// description|pattern|description|pattern...
namespace cdfilter {

inline const char* const FilterText = "BitMap files (*.bmp)|*.bmp";

struct FileTypes {
    int n = 0;                              // the pair count's end value
    std::vector<std::string> descriptions;  // Combo1's entries, in order
    std::vector<std::string> patterns;      // Patterns, indexes 0 to n
    bool hasText = false;                   // whether Combo1's text was set
    std::string text;                       // Combo1's text: the first part
};

// Counts the pairs the way the window always has: re-joins pairs until they reproduce the
// whole filter, and gives up once past 100 parts. A statement that would read past the last
// part is skipped, so a malformed filter still gives what it can.
[[nodiscard]] FileTypes ReadFilter(const std::string& filter);

}  // namespace cdfilter
