// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

// Reads a stored-message file back and checks it against the layout the converter writes:
// the inspection half of the format.
namespace pelmora {

struct LayoutProblem {
    std::size_t offset;
    std::string field;
    std::string expected;  // hexadecimal bytes, or a description
    std::string found;
};

struct Inspection {
    std::size_t length = 0;
    std::vector<LayoutProblem> problems;  // empty when the layout holds
    std::string serviceCentre;            // "+99900555000"
    std::string sender;                   // "000555"
    std::string headerTime;               // "2003-04-24 14:33:24 +04:00"
    std::array<std::string, 3> recordTimes;
    int reference = -1;  // the concatenation reference of record 1
    std::array<int, 3> partNumbers{-1, -1, -1};
    int parts = -1;
    std::string text;         // the 121-byte text item, ISO-8859-1, as stored (empty for UCS-2)
    bool ucs2 = false;        // the text item is the Unicode one
    std::u16string ucs2Text;  // its characters, signature included, as stored
    std::string image;        // the 252 picture bytes, first row at the top

    [[nodiscard]] bool valid() const { return problems.empty(); }
};

// One difference in the words every caller shows it in:
// "at offset 9 (header time stamp): expected 30, found 31".
[[nodiscard]] std::string ProblemText(const LayoutProblem& problem);

// Inspects the bytes of a file; a file of another length is inspected as far as it goes.
[[nodiscard]] Inspection InspectStoredMessage(std::string_view file);

// The semi-octet address digits of a swapped-nibble BCD field, F fill dropped; empty if a
// nibble is not a digit where one must be.
[[nodiscard]] std::string SwappedBcdDigits(std::string_view octets, std::size_t digitCount);

}  // namespace pelmora
