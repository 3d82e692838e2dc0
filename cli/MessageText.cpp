// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/MessageText.h"

#include <cstdio>

#include "cli/Input.h"
#include "core/FileIo.h"
#include "core/Latin1.h"
#include "core/Layout.h"
#include "core/ReadFile.h"

namespace cli {
namespace {

// Far more than any 99-character text, even spelt with four-byte characters.
constexpr std::uint64_t kMaxTextFile = 64ULL * 1024U;

std::string CodePointName(char32_t c) {
    char name[16];
    std::snprintf(name, sizeof name, "U+%04X", static_cast<unsigned>(c));
    return name;
}

}  // namespace

bool IsTextTooLong(const pelmora::Failure& f) {
    return f.kind == pelmora::Failure::Kind::Invalid && f.limit > 0 && f.size > f.limit;
}

MessageText TextFromUtf8(const std::string& utf8, std::size_t limit) {
    using pelmora::Failure;
    const pelmora::Latin1Text converted = pelmora::Latin1FromUtf8(utf8);
    if (converted.malformed) {
        return pelmora::InvalidContent({}, "the text is not valid UTF-8", Failure::Step::Use);
    }
    if (!converted.unmappable.empty()) {
        const char32_t c = converted.unmappable.front();
        return pelmora::InvalidContent({},
                                       "the text has \"" + pelmora::Utf8FromCodePoint(c) + "\" (" +
                                           CodePointName(c) +
                                           "), which the message's ISO-8859-1 text cannot carry",
                                       Failure::Step::Use);
    }
    if (converted.bytes.size() > limit) {
        Failure f =
            pelmora::InvalidContent({},
                                    "the text is " + std::to_string(converted.bytes.size()) +
                                        " characters long (a line break counts as two); "
                                        "the limit is " +
                                        std::to_string(limit),
                                    Failure::Step::Use);
        f.size = converted.bytes.size();
        f.limit = limit;
        return f;
    }
    return converted.bytes;
}

MessageText ReadMessageText(const std::optional<std::string>& text,
                            const std::optional<std::string>& textFile, std::size_t limit) {
    if (text) {
        return TextFromUtf8(*text, limit);
    }
    if (!textFile) {
        return std::string();
    }
    pelmora::Result<std::string> read = *textFile == kStandardStream
                                            ? pelmora::fileio::ReadStandardInput(kMaxTextFile)
                                            : pelmora::ReadFileBytes(*textFile, kMaxTextFile, true);
    if (!read) {
        if (read.failure().kind == pelmora::Failure::Kind::TooLarge) {
            pelmora::Failure f = pelmora::InvalidContent(
                *textFile, "the text is far longer than " + std::to_string(limit) + " characters",
                pelmora::Failure::Step::Use);
            f.size = read.failure().limit + 1;
            f.limit = limit;
            return f;
        }
        return read.failure();
    }
    std::string content = std::move(read).value();
    // An editor ends the last line with a break (CR LF, LF or an old Mac's CR); that one is
    // not part of the message.
    if (content.size() >= 2 && content.compare(content.size() - 2, 2, "\r\n") == 0) {
        content.resize(content.size() - 2);
    } else if (!content.empty() && (content.back() == '\n' || content.back() == '\r')) {
        content.pop_back();
    }
    MessageText result = TextFromUtf8(content, limit);
    if (!result) {
        pelmora::Failure f = result.failure();
        f.path = *textFile;
        return f;
    }
    return result;
}

}  // namespace cli
