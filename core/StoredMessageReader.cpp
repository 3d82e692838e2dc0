// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/StoredMessageReader.h"

#include <algorithm>
#include <cstdio>
#include <optional>

#include "core/Layout.h"
#include "core/MessageFields.h"
#include "core/StoredMessage.h"
#include "core/Translate.h"

namespace pelmora {
namespace {

// Compares a file's bytes with the built-in template and, in the same call, decodes its fields, so
// a damaged file yields both a list of differences and whatever can still be read.
// InspectStoredMessage first settles whether the text item is Unicode, since that moves later
// offsets, then walks the records, checks the item heads and sorts the problems by offset. Fields
// that may vary between messages are checked for form and for agreement between records instead of
// against the template. Short files are expected: reads past the end give zero or an empty
// stretch, and comparisons stop there.
std::string Hex(std::string_view bytes) {
    std::string out;
    char buffer[4];
    for (const char b : bytes) {
        // The cast keeps a byte of 80 or more from being sign-extended where char is signed, which
        // would print more than two digits and be cut by the buffer.
        std::snprintf(buffer, sizeof buffer, "%02X", static_cast<unsigned char>(b));
        if (!out.empty()) {
            out += ' ';
        }
        out += buffer;
    }
    return out;
}

unsigned At(std::string_view file, std::size_t offset) {
    // Zero stands for a missing byte, so a caller that must tell it from a stored zero has to
    // compare the offset with the file size itself.
    return offset < file.size() ? static_cast<unsigned char>(file[offset]) : 0U;
}

// A time stamp's seven semi-octet pairs as text; the zone's sign is bit 3 of its octet.
std::string TimeText(std::string_view stamp) {
    if (stamp.size() < 7) {
        return {};
    }
    // Semi-octets that are not decimal digits make no date: shown as the bytes they are.
    for (std::size_t i = 0; i < 7; ++i) {
        // This pass has to come before the formatting: with only decimal digits each pair stays
        // within 0 to 99 and fills exactly two columns. It does not look at calendar ranges, so a
        // month of 19 would still be printed; InspectStoredMessage reports such stamps through
        // DecodeTimeStamp.
        const unsigned v = static_cast<unsigned char>(stamp[i]);
        const bool lowIsDigit = i == 6 || (v & 0x0FU) <= 9U;  // the zone's is a sign and 0-7
        if (!lowIsDigit || (v >> 4U) > 9U) {
            std::string bytes = "not a date:";
            for (std::size_t j = 0; j < 7; ++j) {
                char hex[4];
                std::snprintf(hex, sizeof hex, " %02X", static_cast<unsigned char>(stamp[j]));
                bytes += hex;
            }
            return bytes;
        }
    }
    auto pair = [&stamp](std::size_t i) {
        const unsigned v = static_cast<unsigned char>(stamp[i]);
        // The low nibble is the tens digit and the high nibble the units: 42 hex gives 2 * 10 + 4
        // = 24.
        return static_cast<int>((v & 0x0FU) * 10 + (v >> 4U));
    };
    const unsigned zone = static_cast<unsigned char>(stamp[6]);
    // The zone counts quarter hours, with the sign bit masked out of the tens digit. 61 hex gives
    // 1 * 10 + 6 = 16 quarters, shown as +04:00; 69 hex has the same count with bit 3 set and
    // shows as -04:00.
    const int quarters = static_cast<int>((zone & 0x07U) * 10 + (zone >> 4U));
    char text[40];
    std::snprintf(text, sizeof text, "20%02d-%02d-%02d %02d:%02d:%02d %c%02d:%02d", pair(0),
                  pair(1), pair(2), pair(3), pair(4), pair(5), (zone & 0x08U) != 0 ? '-' : '+',
                  quarters / 4, (quarters % 4) * 15);
    return text;
}

// Holds the file and a reference to the caller's problem list, so it must not outlive either. Its
// problems land in the same list that InspectStoredMessage and CheckSender append to directly.
struct Checker {
    std::string_view file;
    std::vector<LayoutProblem>& problems;

    // Compares a stretch with the bytes it must hold, byte by byte.
    void Expect(std::size_t offset, std::string_view expected, const std::string& field) {
        for (std::size_t i = 0; i < expected.size(); ++i) {
            const std::size_t at = offset + i;
            if (at >= file.size()) {
                return;  // the length problem says it all
            }
            if (file[at] != expected[i]) {
                // Each differing byte becomes its own problem with its own offset, so a wrong
                // stretch of three bytes gives three entries.
                problems.push_back(
                    {at, field, Hex(expected.substr(i, 1)), Hex(file.substr(at, 1))});
            }
        }
    }
};

constexpr unsigned kNationalType = 0xA1;
constexpr std::size_t kHeaderReference = 9;  // in the user-data header
constexpr unsigned kInternationalType = 0x91;

// The sender: 5 or 6 digits, national or international, the same in every record.
void CheckSender(std::string_view file, std::size_t at, const std::string& n,
                 std::optional<std::string>& first, std::vector<LayoutProblem>& problems) {
    // The field is five bytes: digit count, type and three octets of digits. A field cut off by
    // the end of the file is left to the length problem.
    if (at + 5 > file.size()) {
        return;
    }
    const std::string_view field = file.substr(at, 5);
    const unsigned count = At(file, at);
    const unsigned type = At(file, at + 1);
    if (count != 5 && count != 6) {
        problems.push_back({at, n + "sender length", "05 or 06 digits", Hex(field.substr(0, 1))});
        return;
    }
    if (type != kNationalType && type != kInternationalType) {
        problems.push_back({at + 1, n + "sender type", "A1 (national) or 91 (international)",
                            Hex(field.substr(1, 1))});
        return;
    }
    // With five digits the last high nibble is unused and must be F: 12345 is stored as 21 43 F5.
    // Six digits use every nibble, so there is no fill to check.
    const bool filled = count == 6 || (At(file, at + 4) >> 4U) == 0xF;
    if (SwappedBcdDigits(field.substr(2), count).empty() || !filled) {
        problems.push_back({at + 2, n + "sender number",
                            std::to_string(count) + " swapped-nibble BCD digits",
                            Hex(field.substr(2))});
        return;
    }
    // Only a field that passed the checks above becomes the reference for later records. The
    // comparison covers the raw bytes, so the same digits under another type count as a
    // difference.
    if (!first) {
        first = std::string(field);
    } else if (*first != field) {
        std::size_t i = 0;
        // Needs no bound, because both fields are five bytes long and are known to differ, so a
        // mismatch is reached before the end.
        while ((*first)[i] == field[i]) {
            ++i;
        }
        problems.push_back({at + i, n + "sender", "as record 1: " + Hex(*first), Hex(field)});
    }
}

}  // namespace

std::string SwappedBcdDigits(std::string_view octets, std::size_t digitCount) {
    std::string digits;
    for (std::size_t i = 0; i < digitCount; ++i) {
        // Running out of octets is a failure, not a shorter result, which also bounds a digit
        // count taken unchecked from a file: a count of 7 over three octets gives an empty string.
        if (i / 2 >= octets.size()) {
            return {};
        }
        const unsigned octet = static_cast<unsigned char>(octets[i / 2]);
        // Even positions take the low nibble and odd ones the high: 00 50 55 reads as 000555. A
        // fill nibble is never looked at as long as the count stops before it.
        const unsigned nibble = i % 2 == 0 ? (octet & 0x0FU) : (octet >> 4U);
        if (nibble > 9) {
            return {};
        }
        digits.push_back(static_cast<char>('0' + nibble));
    }
    return digits;
}

Inspection InspectStoredMessage(std::string_view file) {
    Inspection result;
    result.length = file.size();
    if (file.size() != kFileSize) {
        result.problems.push_back({0, "file length", std::to_string(kFileSize) + " bytes",
                                   std::to_string(file.size()) + " bytes"});
    }
    const std::string_view layout = View(kTemplateBytes);
    Checker check{file, result.problems};

    check.Expect(0, layout.substr(0, 9), "header");
    // The header repeats record 3's time stamp.
    const std::size_t lastStamp = RecordOffset(kRecordCount) + kRecordTimeStamp;
    // The expected bytes come from the file itself, so the comparison makes sense only when the
    // whole stamp of the last record is there.
    if (lastStamp + 7 <= file.size()) {
        check.Expect(9, file.substr(lastStamp, 7), "header time stamp");
    }
    // The start is clamped because substr throws when it lies past the end; the shortened stretch
    // then makes TimeText return an empty string.
    result.headerTime = TimeText(file.substr(std::min<std::size_t>(9, file.size()), 7));

    // A Unicode text item moves everything after it: the payloads then read as one stream.
    const std::size_t p1 = RecordOffset(1) + kRecordPayload;
    const bool ucs2 = At(file, p1 + 1) == kItemTextUcs2;
    std::size_t ucs2Bytes = 0;
    std::string stream;
    if (ucs2) {
        // The length is big-endian and counts bytes, two for each UTF-16 unit.
        ucs2Bytes = At(file, p1 + 2) * 256U + At(file, p1 + 3);
        if (ucs2Bytes % 2 != 0 || ucs2Bytes > 2 * kUcs2TextMaxLength) {
            result.problems.push_back(
                {p1 + 2, "Unicode text item length",
                 "an even count up to " + std::to_string(2 * kUcs2TextMaxLength),
                 Hex(file.substr(std::min(p1 + 2, file.size()), 2))});
            // After reporting a bad length, go on with a usable one: an odd count loses its last
            // byte (7 becomes 6) and a large one is capped, so the sizes and offsets derived from
            // it stay within what the format allows.
            ucs2Bytes = std::min(ucs2Bytes & ~std::size_t{1}, 2 * kUcs2TextMaxLength);
        }
        for (std::size_t k = 1; k <= kRecordCount; ++k) {
            const std::size_t at = std::min(RecordOffset(k) + kRecordPayload, file.size());
            // Joins the payloads without the record headers between them. The last piece may end
            // in fill bytes, so the end of the stream is not the end of the message.
            stream += file.substr(at, kPayloadSize);
        }
    }
    // One version byte, the heads of the text and bitmap items, the text, and the bitmap item's
    // content.
    const std::size_t streamSize = 1 + 2 * kItemHeadSize + ucs2Bytes + kBitmapItemSize;
    // The first two payloads are full in either encoding; the third holds what remains, which is
    // less when the Unicode text is shorter.
    const std::size_t lastPayload = ucs2 ? streamSize - 2 * kPayloadSize : kPayloadSize;

    const std::size_t firstHeader = RecordOffset(1) + kRecordUserDataHeader;
    std::optional<std::string> centre;
    std::optional<std::string> sender;  // record 1's address field, which the others repeat
    for (std::size_t k = 1; k <= kRecordCount; ++k) {
        const std::size_t r = RecordOffset(k);
        const std::string n = "record " + std::to_string(k) + " ";
        check.Expect(r, layout.substr(r, 1), n + "status");
        const std::size_t address = r + kRecordServiceCentre;
        check.Expect(address, layout.substr(address, 2), n + "service-centre length and type");
        // The number itself is a build setting: check its form and that all records agree.
        const std::string_view bcd = file.substr(std::min(address + 2, file.size()), 6);
        // Twelve digits are tried first, and eleven only when the last high nibble is the F fill:
        // 99 09 50 55 00 F0 fails as twelve and reads as 99900555000.
        std::string digits = SwappedBcdDigits(bcd, 12);
        if (digits.empty() && bcd.size() == 6 &&
            (static_cast<unsigned char>(bcd[5]) >> 4U) == 0xF) {
            digits = SwappedBcdDigits(bcd, 11);
        }
        if (bcd.size() == 6 && digits.empty()) {
            result.problems.push_back({address + 2, n + "service-centre number",
                                       "11 or 12 swapped-nibble BCD digits", Hex(bcd)});
        } else if (centre && digits != *centre && bcd.size() == 6) {
            result.problems.push_back(
                {address + 2, n + "service-centre number", "+" + *centre, "+" + digits});
        }
        // The first number that can be read becomes the reference, so a malformed one is never
        // used to judge the others.
        if (!centre && !digits.empty()) {
            centre = digits;
        }
        check.Expect(r + kRecordFirstOctet, layout.substr(r + kRecordFirstOctet, 1),
                     n + "first octet");
        CheckSender(file, r + kRecordSender, n, sender, result.problems);
        check.Expect(r + kRecordProtocol, layout.substr(r + kRecordProtocol, 2),
                     n + "protocol and coding");
        // The time stamps are a field like the sender: any real date and time will do.
        const std::string_view stamp = file.substr(std::min(r + kRecordTimeStamp, file.size()), 7);
        if (stamp.size() == 7 && !DecodeTimeStamp(stamp)) {
            result.problems.push_back({r + kRecordTimeStamp, n + "time stamp",
                                       "a date and time of 2000 to 2099 in semi-octets",
                                       Hex(stamp)});
        }
        result.recordTimes[k - 1] =
            TimeText(file.substr(std::min(r + kRecordTimeStamp, file.size()), 7));
        const std::size_t payload = k == kRecordCount ? lastPayload : kPayloadSize;
        // The length octet covers the user-data header as well as the payload, so it follows the
        // shortened third part of a Unicode message.
        check.Expect(r + kRecordUserDataLength,
                     std::string(1, static_cast<char>(kUserDataHeaderSize + payload)),
                     n + "user-data length");
        // The concatenation reference is the message's own: any value, the same in every part.
        std::string header(layout.substr(r + kRecordUserDataHeader, kUserDataHeaderSize));
        // Record 1's reference replaces the template's before the comparison. Record 1 therefore
        // agrees with itself, and another record is reported if its reference differs.
        header[kHeaderReference] = static_cast<char>(At(file, firstHeader + kHeaderReference));
        check.Expect(r + kRecordUserDataHeader, header, n + "user-data header");
        result.partNumbers[k - 1] = r + kRecordUserDataHeader + 11 < file.size()
                                        ? static_cast<int>(At(file, r + kRecordUserDataHeader + 11))
                                        : -1;
        // Fill starts where this record's payload ends, so a short third payload leaves a longer
        // run of FF to check.
        const std::size_t fill = r + kRecordPayload + payload;
        check.Expect(fill, std::string(kRecordSize - (kRecordPayload + payload), '\xFF'),
                     n + "fill");
    }
    const std::size_t p2 = RecordOffset(2) + kRecordPayload;
    // A stream offset as the file's: the payloads sit in their records.
    auto fileOffset = [](std::size_t s) {
        // The quotient selects the record and the remainder the place in its payload, so offset
        // kPayloadSize is the first payload byte of record 2.
        return RecordOffset(1 + s / kPayloadSize) + kRecordPayload + s % kPayloadSize;
    };
    // An item type other than the Unicode one is held to the Latin-1 layout, so an unknown type
    // shows up as a difference in the text item head. The text and the picture rows are free
    // content and are not compared.
    if (!ucs2) {
        check.Expect(p1, layout.substr(p1, 4), "picture message version and text item head");
        check.Expect(kTextOffset + kTextSize, layout.substr(kTextOffset + kTextSize, 3),
                     "bitmap item head");
        check.Expect(p2, layout.substr(p2, 4), "OTA bitmap header");
    } else {
        check.Expect(p1, layout.substr(p1, 1), "picture message version");
        // The heads after the text sit wherever it ends, perhaps across two records.
        const std::string heads = std::string(layout.substr(kTextOffset + kTextSize, 3)) +
                                  std::string(layout.substr(p2, 4));
        // A text of 10 units takes 20 bytes, so after the version byte and the 3-byte text head
        // the bitmap item head starts at stream offset 24.
        const std::size_t headsAt = 1 + kItemHeadSize + ucs2Bytes;
        for (std::size_t i = 0; i < heads.size(); ++i) {
            // Each byte is mapped separately because two neighbours in the stream may lie in
            // different records, with a record header between them in the file.
            check.Expect(fileOffset(headsAt + i), heads.substr(i, 1),
                         i < kItemHeadSize ? "bitmap item head" : "OTA bitmap header");
        }
    }

    // The checks above do not run in file order. A stable sort keeps problems at the same offset
    // in the order found, so a wrong file length stays ahead of a wrong first header byte.
    std::stable_sort(
        result.problems.begin(), result.problems.end(),
        [](const LayoutProblem& a, const LayoutProblem& b) { return a.offset < b.offset; });
    if (centre) {
        result.serviceCentre = "+" + *centre;
    }
    const std::size_t senderAt = RecordOffset(1) + kRecordSender;
    if (senderAt + 5 <= file.size()) {
        // The digit count is used as stored, even if CheckSender rejected it; unreadable digits
        // leave the text empty, or a lone plus sign for the international type.
        result.sender = (At(file, senderAt + 1) == kInternationalType ? "+" : "") +
                        SwappedBcdDigits(file.substr(senderAt + 2, 3), At(file, senderAt));
    }
    const std::size_t udh = RecordOffset(1) + kRecordUserDataHeader;
    if (udh + 12 <= file.size()) {
        result.reference = static_cast<int>(At(file, udh + 9));
        result.parts = static_cast<int>(At(file, udh + 10));
    }
    if (ucs2) {
        result.ucs2 = true;
        // Text and picture are taken only when the whole message is present; otherwise both stay
        // empty.
        if (stream.size() >= streamSize) {
            for (std::size_t i = 0; i < ucs2Bytes; i += 2) {
                // Units are copied as they are, surrogates included: 04 1F gives 4 * 256 + 31 =
                // 1055, which is U+041F.
                result.ucs2Text.push_back(static_cast<char16_t>(
                    At(stream, 1 + kItemHeadSize + i) * 256U + At(stream, 2 + kItemHeadSize + i)));
            }
            // Counted back from the message's computed end, since fill may follow it in the
            // stream.
            result.image = stream.substr(streamSize - kImageSize, kImageSize);
        }
        return result;
    }
    if (file.size() >= kTextOffset + kTextSize) {
        result.text = std::string(file.substr(kTextOffset, kTextSize));
    }
    if (file.size() >= kPictureSecondOffset + kPictureSecondSize) {
        // The picture is split by a record header, so its two parts are joined here in row order.
        result.image = std::string(file.substr(kPictureFirstOffset, kPictureFirstSize)) +
                       std::string(file.substr(kPictureSecondOffset, kPictureSecondSize));
    }
    return result;
}

// The values are inserted after translation and are not searched for placeholders themselves, so
// braces in a field would be printed as they stand. The offset counts from zero.
std::string ProblemText(const LayoutProblem& p) {
    // The field's name and the bytes are the layout's own words, the same in every language.
    return Format(Tr("at offset {1} ({2}): expected {3}, found {4}"), p.offset, p.field, p.expected,
                  p.found);
}

}  // namespace pelmora
