// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/MessageText.h"

#include <cstdio>

#include "cli/Input.h"
#include "core/FileIo.h"
#include "core/Latin1.h"
#include "core/Layout.h"
#include "core/MessageFields.h"
#include "core/ReadFile.h"
#include "core/Translate.h"
#include "core/Transliteration.h"

namespace cli {
namespace {

// Far more than any 99-character text, even spelt with four-byte characters.
constexpr std::uint64_t kMaxTextFile = 64ULL * 1024U;

// "U+00E9", and with ICU its name: "U+1F600 GRINNING FACE".
std::string CodePointName(char32_t c, bool named) {
    // Room enough for "U+", eight hex digits and the ending zero. The padding is a minimum, so
    // 0xE9 gives U+00E9 and 0x1F600 keeps its five digits.
    char code[16];
    std::snprintf(code, sizeof code, "U+%04X", static_cast<unsigned>(c));
    const std::string name = named ? pelmora::CharacterName(c) : std::string();
    return name.empty() ? code : std::string(code) + " " + name;
}

// Both encodings have whole sentences of their own, not one put together from pieces, so that each
// can be translated and take its plural from the length.
pelmora::Failure TooLong(std::size_t length, std::size_t limit, bool unicode) {
    const std::string why =
        unicode ? pelmora::TrN(
                      "the text is {1} character long (a line break counts as two); the "
                      "limit is {2} in a Unicode text",
                      "the text is {1} characters long (a line break counts as two); the "
                      "limit is {2} in a Unicode text",
                      length)
                : pelmora::TrN(
                      "the text is {1} character long (a line break counts as two); the "
                      "limit is {2}",
                      "the text is {1} characters long (a line break counts as two); the "
                      "limit is {2}",
                      length);
    pelmora::Failure f = pelmora::InvalidContent({}, pelmora::Format(why, length, limit),
                                                 pelmora::Failure::Step::Use);
    // IsTextUsageError knows a text that is too long by these two numbers; without them it would
    // not count as a usage error.
    f.size = length;
    f.limit = limit;
    return f;
}

pelmora::Failure NotUtf8() {
    return pelmora::InvalidContent({}, pelmora::Tr("the text is not valid UTF-8"),
                                   pelmora::Failure::Step::Use);
}

// Stops at 0 instead of wrapping, as the sizes are unsigned: size 10 with a suffix of 12 leaves 0,
// not a huge number.
std::size_t Room(std::size_t size, std::string_view signatureSuffix) {
    return size - std::min(signatureSuffix.size(), size);
}

// Expects text already found to be valid UTF-8, as it does not look at malformed. Characters that
// do not fit are refused before the length is measured.
MessageText Latin1Item(const pelmora::Latin1Text& converted, std::string_view signatureSuffix) {
    if (!converted.unmappable.empty()) {
        const char32_t c = converted.unmappable.front();
        return pelmora::InvalidContent(
            {},
            pelmora::Format(
                pelmora::Tr("the text has \"{1}\" ({2}), which the message's ISO-8859-1 text "
                            "cannot carry"),
                pelmora::Utf8FromCodePoint(c), CodePointName(c, false)),
            pelmora::Failure::Step::Use);
    }
    const std::size_t limit = pelmora::TextLimit(signatureSuffix);
    // A text of exactly the limit is accepted.
    if (converted.bytes.size() > limit) {
        return TooLong(converted.bytes.size(), limit, false);
    }
    return pelmora::Latin1Item(pelmora::TextFieldFor(converted.bytes, signatureSuffix));
}

// Converts from the UTF-8 text again, since the ISO-8859-1 conversion made by the caller cannot
// hold the characters that lead here.
MessageText Ucs2Item(const std::string& utf8, std::string_view signatureSuffix) {
    const pelmora::Ucs2Text converted = pelmora::Ucs2FromUtf8(utf8);
    if (converted.malformed) {
        return NotUtf8();
    }
    // U+1F600, for example, lies above U+FFFF and is refused; U+20AC fits.
    if (!converted.outsidePlane.empty()) {
        const char32_t c = converted.outsidePlane.front();
        return pelmora::InvalidContent(
            {},
            pelmora::Format(pelmora::Tr("the text has \"{1}\" ({2}), which the message's Unicode "
                                        "text cannot carry: it holds the characters up to U+FFFF "
                                        "only"),
                            pelmora::Utf8FromCodePoint(c), CodePointName(c, true)),
            pelmora::Failure::Step::Use);
    }
    // The limit counts 16-bit units and the suffix is ISO-8859-1 with one byte per character, so
    // its size can be subtracted directly.
    const std::size_t limit = Room(pelmora::kUcs2TextMaxLength, signatureSuffix);
    if (converted.units.size() > limit) {
        return TooLong(converted.units.size(), limit, true);
    }
    return pelmora::Ucs2Item(converted.units, signatureSuffix);
}

}  // namespace

// Judges by what the failure carries: a size above its limit, as TooLong sets, or a detail that
// begins with the unknown-rule message. The message is translated before comparing, as the detail
// is in the user's language; rfind from position 0 tests the beginning alone.
bool IsTextUsageError(const pelmora::Failure& f) {
    return f.kind == pelmora::Failure::Kind::Invalid &&
           ((f.limit > 0 && f.size > f.limit) ||
            f.detail.rfind(pelmora::Tr(pelmora::kUnknownRule), 0) == 0);
}

// The names must match exactly, so "Latin1" gives nothing, and the caller has to handle that.
std::optional<Encoding> EncodingNamed(std::string_view name) {
    if (name == "auto") {
        return Encoding::Auto;
    }
    if (name == "latin1") {
        return Encoding::Latin1;
    }
    if (name == "ucs2") {
        return Encoding::Ucs2;
    }
    return std::nullopt;
}

// There are two routes. With transliteration the result is ISO-8859-1 text and choice.encoding is
// not looked at; without it the encoding, or the characters themselves, decide.
MessageText TextFromUtf8(const std::string& utf8, std::string_view signatureSuffix,
                         const TextChoice& choice) {
    if (choice.transliterate) {
        // Converted just to find malformed UTF-8 before the transliteration sees it; the converted
        // bytes are not used.
        const pelmora::Latin1Text checked = pelmora::Latin1FromUtf8(utf8);
        if (checked.malformed) {
            return NotUtf8();
        }
        pelmora::Result<std::string> latin =
            pelmora::TransliterateUtf8(utf8, *choice.transliterate);
        if (!latin) {
            return latin.failure();
        }
        // The rules may leave characters that ISO-8859-1 lacks, so the result is converted afresh
        // and Latin1Item refuses what remains.
        return Latin1Item(pelmora::Latin1FromUtf8(latin.value()), signatureSuffix);
    }
    const pelmora::Latin1Text converted = pelmora::Latin1FromUtf8(utf8);
    if (converted.malformed) {
        return NotUtf8();
    }
    // Auto changes to Unicode only when it must: "é" stays ISO-8859-1, while a single "€" turns
    // the whole text to Unicode. With Latin1 chosen, the same "€" is refused by Latin1Item.
    const bool ucs2 = choice.encoding == Encoding::Ucs2 ||
                      (choice.encoding == Encoding::Auto && !converted.unmappable.empty());
    return ucs2 ? Ucs2Item(utf8, signatureSuffix) : Latin1Item(converted, signatureSuffix);
}

// A text given directly wins over a text file, which is then not opened.
MessageText ReadMessageText(const std::optional<std::string>& text,
                            const std::optional<std::string>& textFile,
                            std::string_view signatureSuffix, const TextChoice& choice) {
    if (text) {
        return TextFromUtf8(*text, signatureSuffix, choice);
    }
    if (!textFile) {
        // With neither given, an empty text takes the normal route, so the signature still gets
        // its place.
        return TextFromUtf8(std::string(), signatureSuffix, choice);
    }
    pelmora::Result<std::string> read = *textFile == kStandardStream
                                            ? pelmora::fileio::ReadStandardInput(kMaxTextFile)
                                            : pelmora::ReadFileBytes(*textFile, kMaxTextFile, true);
    if (!read) {
        // A file over the read limit is reported in the message's own terms, as a text too long,
        // not as a file too large.
        if (read.failure().kind == pelmora::Failure::Kind::TooLarge) {
            const std::size_t limit = pelmora::TextLimit(signatureSuffix);
            pelmora::Failure f = pelmora::InvalidContent(
                *textFile,
                pelmora::Format(pelmora::Tr("the text is far longer than {1} characters"), limit),
                pelmora::Failure::Step::Use);
            // One more than the read limit is the least such a file can hold. It is above the text
            // limit, so IsTextUsageError sees a usage error, as with TooLong.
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
        // CR LF is tested first, or only its LF would go and the CR would stay in the text. One
        // break is dropped at most: "Hi" with two LFs keeps one.
        content.resize(content.size() - 2);
    } else if (!content.empty() && (content.back() == '\n' || content.back() == '\r')) {
        content.pop_back();
    }
    MessageText result = TextFromUtf8(content, signatureSuffix, choice);
    if (!result) {
        pelmora::Failure f = result.failure();
        // TextFromUtf8 does not know where its text came from, so the file is named here. The rest
        // of the failure is kept, including the size and limit that IsTextUsageError needs.
        f.path = *textFile;
        return f;
    }
    return result;
}

}  // namespace cli
