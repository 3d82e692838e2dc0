// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/LineBreaks.h"

namespace pelmora {

// Copies the text in one pass and writes lineBreak for each break, stepping over the LF of a CR LF
// pair so that the pair counts once.
std::string WithLineBreaks(std::string_view text, std::string_view lineBreak) {
    std::string out;
    out.reserve(text.size() + 8);
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\r' && text[i] != '\n') {
            out.push_back(text[i]);
            continue;
        }
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') {
            ++i;
        }
        out += lineBreak;
    }
    return out;
}

}  // namespace pelmora
