// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/MessageText.h"

#include <cstdio>
#include <fstream>

#include "core/FilePath.h"
#include "core/Latin1.h"

namespace cli {
namespace {

constexpr std::size_t kMaxText = 99;

std::string CodePointName(char32_t c) {
    char name[16];
    std::snprintf(name, sizeof name, "U+%04X", static_cast<unsigned>(c));
    return name;
}

}  // namespace

MessageText TextFromUtf8(const std::string& utf8) {
    const pelmora::Latin1Text converted = pelmora::Latin1FromUtf8(utf8);
    if (!converted.unmappable.empty()) {
        const char32_t c = converted.unmappable.front();
        if (c == U'\uFFFD') {
            return {{}, "the text is not valid UTF-8"};
        }
        return {{},
                "the text has \"" + pelmora::Utf8FromCodePoint(c) + "\" (" + CodePointName(c) +
                    "), which the message's ISO-8859-1 text cannot carry"};
    }
    if (converted.bytes.size() > kMaxText) {
        return {{},
                "the text is " + std::to_string(converted.bytes.size()) +
                    " characters long (a line break counts as two); the limit is 99"};
    }
    return {converted.bytes, {}};
}

MessageText ReadMessageText(const std::optional<std::string>& text,
                            const std::optional<std::string>& textFile) {
    if (text) {
        return TextFromUtf8(*text);
    }
    if (!textFile) {
        return {};
    }
    std::ifstream in(pelmora::PathFromUtf8(*textFile), std::ios::binary);
    if (!in) {
        return {{}, "cannot read the text file \"" + *textFile + "\""};
    }
    std::string content;
    char buffer[4096];
    while (in.read(buffer, sizeof buffer) || in.gcount() > 0) {
        content.append(buffer, static_cast<std::size_t>(in.gcount()));
        if (content.size() > 64 * 1024) {
            return {{}, "the text file \"" + *textFile + "\" is far longer than 99 characters"};
        }
    }
    // An editor ends the last line with a break; that one is not part of the message.
    if (content.size() >= 2 && content.compare(content.size() - 2, 2, "\r\n") == 0) {
        content.resize(content.size() - 2);
    } else if (!content.empty() && content.back() == '\n') {
        content.pop_back();
    }
    MessageText result = TextFromUtf8(content);
    if (!result.error.empty()) {
        result.error = "\"" + *textFile + "\": " + result.error;
    }
    return result;
}

}  // namespace cli
