// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <string_view>

namespace cli {

// A JSON string literal for UTF-8 text.
[[nodiscard]] inline std::string JsonString(std::string_view text) {
    std::string out = "\"";
    for (const char ch : text) {
        // char may be signed; a byte such as 0xC3 would then be negative, pass the test for
        // control characters below and index kHex out of bounds.
        const auto c = static_cast<unsigned char>(ch);
        switch (c) {
            case '"':
                out += "\\\"";
                break;
            case '\\':
                out += "\\\\";
                break;
            case '\n':
                out += "\\n";
                break;
            case '\r':
                out += "\\r";
                break;
            case '\t':
                out += "\\t";
                break;
            default:
                if (c < 0x20) {
                    static constexpr char kHex[] = "0123456789abcdef";
                    out += "\\u00";
                    out.push_back(kHex[c >> 4U]);
                    out.push_back(kHex[c & 0xFU]);
                } else {
                    // Bytes from 0x80 up pass unchanged, which keeps multi-byte UTF-8 characters
                    // whole.
                    out.push_back(ch);
                }
        }
    }
    return out + "\"";
}

}  // namespace cli
