// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/Failure.h"

#include <system_error>

#include "core/Translate.h"

namespace pelmora {
namespace {

// "64 MiB", "64 KiB" or "1000 bytes", whichever is exact.
std::string SizeText(std::uint64_t bytes) {
    constexpr std::uint64_t kKiB = 1024;
    // Only exact multiples get a larger unit: 1536 is more than 1 KiB but no multiple of it, so it
    // stays "1536 bytes". Zero falls through to bytes as well.
    if (bytes >= kKiB * kKiB && bytes % (kKiB * kKiB) == 0) {
        return Format(Tr("{1} MiB"), bytes / (kKiB * kKiB));
    }
    if (bytes >= kKiB && bytes % kKiB == 0) {
        return Format(Tr("{1} KiB"), bytes / kKiB);
    }
    return Format(TrN("{1} byte", "{1} bytes", bytes), bytes);
}

// The bytes of the UTF-8 character at the start, or 0 when they are not one.
std::size_t Utf8SequenceLength(std::string_view s) {
    // The text must not be empty; EscapedName calls this only while characters remain.
    const auto c = static_cast<unsigned char>(s[0]);
    const std::size_t length = c < 0x80               ? 1
                               : (c & 0xE0U) == 0xC0U ? 2
                               : (c & 0xF0U) == 0xE0U ? 3
                               : (c & 0xF8U) == 0xF0U ? 4
                                                      : 0;
    // Has to come before the loop, which reads `length` bytes. A lead byte of 0xC0 or 0xC1 could
    // only begin an overlong form, and one above 0xF4 lies past the last code point.
    if (length == 0 || length > s.size() || (length == 2 && c < 0xC2) || c > 0xF4) {
        return 0;
    }
    for (std::size_t k = 1; k < length; ++k) {
        if ((static_cast<unsigned char>(s[k]) & 0xC0U) != 0x80U) {
            return 0;
        }
    }
    // Some lead bytes limit the second one further: E0 80 80 would spell U+0000 in three bytes,
    // and ED A0 80 the surrogate U+D800.
    const auto second = static_cast<unsigned char>(s.size() > 1 ? s[1] : 0);
    if ((c == 0xE0 && second < 0xA0) || (c == 0xED && second >= 0xA0) ||
        (c == 0xF0 && second < 0x90) || (c == 0xF4 && second >= 0x90)) {
        return 0;  // overlong, a surrogate, or past U+10FFFF
    }
    return length;
}

// U+0080 to U+009F: control characters that terminals act on as they do on ESC sequences.
bool IsC1Control(std::string_view character) {
    // Such a character is 0xC2 and a byte below 0xA0: C2 85 is U+0085, while C2 A0, the no-break
    // space, is not one. The caller has checked that the bytes are valid UTF-8.
    return character.size() == 2 && static_cast<unsigned char>(character[0]) == 0xC2 &&
           static_cast<unsigned char>(character[1]) < 0xA0;
}

// One byte as the shell's $'...' writes it: \t, \n, \r, or three octal digits.
std::string ControlEscape(unsigned char c) {
    switch (c) {
        case '\t':
            return "\\t";
        case '\n':
            return "\\n";
        case '\r':
            return "\\r";
        default:
            break;
    }
    // Always three digits, so that a digit following in the name is not read as part of the
    // escape. ESC is 27, which gives 0, 3 and 3: \033.
    const char octal[] = {'\\', static_cast<char>('0' + (c >> 6U)),
                          static_cast<char>('0' + ((c >> 3U) & 7U)),
                          static_cast<char>('0' + (c & 7U)), '\0'};
    return octal;
}

}  // namespace

// Gives a phrase without a full stop, since Describe adds that. Which of `error`, `size`, `limit`
// and `detail` count depends on the kind.
std::string Reason(const Failure& f) {
    using Kind = Failure::Kind;
    switch (f.kind) {
        case Kind::NoName:
            return Tr("no file name was given");
        case Kind::System:
            if (!f.detail.empty()) {
                return f.detail;
            }
            return std::error_code(f.error, std::generic_category()).message();
        case Kind::Folder:
            return Tr("it is a folder");
        case Kind::NotRegular:
            return Tr("it is not a regular file");
        case Kind::Empty:
            return Tr("the file is empty");
        case Kind::TooShort:
            return Format(
                TrN("the file is {1} byte long, and {2} needs at least {3} bytes",
                    "the file is {1} bytes long, and {2} needs at least {3} bytes", f.size),
                f.size, f.detail, f.limit);
        case Kind::TooLarge:
            return Format(Tr("it is larger than {1}"), SizeText(f.limit));
        case Kind::Changed:
            return Tr("the file changed while it was being read");
        case Kind::InTheWay:
            return Tr("a folder of that name is in the way");
        case Kind::Exists:
            return Tr("a file of that name exists, and is kept");
        case Kind::OutOfMemory:
            return Tr("there is not enough memory");
        case Kind::Invalid:
        case Kind::Phone:
        case Kind::NoPhone:
            // For these kinds `detail` is the whole reason. As the switch has no default, a
            // compiler that warns about unhandled enumerators can point out a new Kind.
            break;
    }
    return f.detail;
}

std::string Describe(const Failure& f) {
    if (f.kind == Failure::Kind::NoPhone) {
        return f.detail;  // it ends with a sample configuration, which a full stop would spoil
    }
    const std::string quoted = f.place.empty() ? QuotedName(f.path) : f.place;
    switch (f.step) {
        case Failure::Step::Read:
            return Format(Tr("Cannot read {1}: {2}."), quoted, Reason(f));
        case Failure::Step::Write:
            return Format(Tr("Cannot write {1}: {2}."), quoted, Reason(f));
        case Failure::Step::Use:
            break;
    }
    // With neither a path nor a place there is nothing to put before the colon, so the reason
    // stands alone.
    if (f.path.empty() && f.place.empty()) {
        return Reason(f) + ".";
    }
    return Format(Tr("{1}: {2}."), quoted, Reason(f));
}

bool NameNeedsEscapes(std::string_view name) {
    return EscapedName(name) != name;
}

std::string EscapedName(std::string_view name) {
    std::string escaped;
    bool needed = false;
    for (std::size_t i = 0; i < name.size();) {
        const std::size_t length = Utf8SequenceLength(name.substr(i));
        const auto c = static_cast<unsigned char>(name[i]);
        // The order matters: a length of 0 is settled first, so IsC1Control sees only a whole
        // character.
        if (length == 0 || c < 0x20 || c == 0x7F || IsC1Control(name.substr(i, length))) {
            needed = true;
            // An invalid byte is escaped alone and reading resumes at the next one, while a C1
            // control has both its bytes escaped: U+0085 becomes \302\205.
            const std::size_t count = length == 0 ? 1 : length;
            for (std::size_t k = 0; k < count; ++k) {
                escaped += ControlEscape(static_cast<unsigned char>(name[i + k]));
            }
            i += count;
            continue;
        }
        // Within $'...' these two need a backslash, but they do not call for that form themselves.
        // A name such as it's leaves `needed` false, and the last line returns it untouched.
        if (c == '\\' || c == '\'') {
            escaped += '\\';
        }
        escaped.append(name.substr(i, length));
        i += length;
    }
    return needed ? "$'" + escaped + "'" : std::string(name);
}

std::string QuotedName(std::string_view name) {
    std::string escaped = EscapedName(name);
    // EscapedName changes a name only by putting it into $'...', which already quotes it, so
    // double quotes go only around an unchanged one.
    return escaped == name ? "\"" + escaped + "\"" : escaped;
}

// `error` is an errno value. `detail` stays empty, which makes Reason look up the system's text
// for it.
Failure SystemFailure(Failure::Step step, std::string path, int error) {
    Failure f;
    f.kind = Failure::Kind::System;
    f.step = step;
    f.path = std::move(path);
    f.error = error;
    return f;
}

// `detail` should be a phrase without its full stop, since it ends up inside the sentence Describe
// builds.
Failure InvalidContent(std::string path, std::string detail, Failure::Step step) {
    Failure f;
    f.kind = Failure::Kind::Invalid;
    f.step = step;
    f.path = std::move(path);
    f.detail = std::move(detail);
    return f;
}

}  // namespace pelmora
