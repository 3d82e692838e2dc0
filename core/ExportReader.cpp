// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/ExportReader.h"

#include <algorithm>
#include <cctype>
#include <unordered_map>
#include <vector>

#include "core/Layout.h"
#include "core/MessageFields.h"
#include "core/Pdu.h"
#include "core/StoredMessage.h"
#include "core/Translate.h"

namespace pelmora {
namespace {

// Turns an exported picture message back into the records of a stored one and reports what they
// hold. DetectExportedFormat picks the format from the content, and one of three readers decodes
// it into Part values; the AT-command reader checks its lines and passes the PDUs on to the
// PDU-line reader, while a backup is decoded from its keys. RecordsOf then writes the parts over a
// template, and InspectStoredMessage examines the result. The number of parts must be confirmed
// before RecordsOf runs, since it indexes them unchecked. The first Failure ends the reading.
constexpr unsigned kTypeMask = 0x03;
constexpr unsigned kDeliver = 0x00;
constexpr unsigned kSubmit = 0x01;
constexpr unsigned kHeaderIndicator = 0x40;
constexpr unsigned kInternational = 0x91;
// In octets. Both readers of user data enforce it, which is why RecordsOf can store the size in a
// single octet.
constexpr std::size_t kMaxUserData = 140;
constexpr char kCtrlZ = 0x1A;

// One part as a PDU or a backup section gives it; what the format lacks stays empty.
struct Part {
    std::optional<std::string> serviceCentre;  // "+9990..." or digits; "" for "the phone's own"
    // A part has a sender or a recipient, not both: a SUBMIT fills the recipient, anything else
    // the sender.
    std::optional<Address> sender;
    std::optional<Address> recipient;
    std::optional<std::string> stamp;  // seven semi-octet pairs
    // Set from a backup's DateTime, where a DELIVER PDU sets `stamp` instead; a SUBMIT PDU sets
    // neither.
    std::optional<TimeStamp> localTime;
    char protocol = 0;
    char coding = '\xF5';
    std::string userData;  // header and payload
};

// Content that cannot be read as the format says, named by its file.
Failure Refused(const std::string& path, std::string detail) {
    return InvalidContent(path, std::move(detail));
}

std::string ByteCount(std::size_t n) {
    return Format(TrN("{1} byte", "{1} bytes", n), n);
}

// Works byte by byte, so the result is as long as the input and an offset found in it also fits
// the original text.
std::string Lower(std::string_view text) {
    std::string out(text);
    std::transform(out.begin(), out.end(), out.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return out;
}

// Returns a view into the caller's text, not a copy. The casts matter because isspace is undefined
// for a negative char.
std::string_view Trimmed(std::string_view text) {
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front())) != 0) {
        text.remove_prefix(1);
    }
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back())) != 0) {
        text.remove_suffix(1);
    }
    return text;
}

// Lines split at CR, LF or both, blank ones left out.
std::vector<std::string_view> Lines(std::string_view text) {
    std::vector<std::string_view> lines;
    while (!text.empty()) {
        // A CR LF pair ends the line at the CR, and the LF then yields an empty line, which is
        // dropped like any blank one. The views point into `text`, which has to outlive them.
        const std::size_t end = text.find_first_of("\r\n");
        const std::string_view line = Trimmed(text.substr(0, end));
        if (!line.empty()) {
            lines.push_back(line);
        }
        if (end == std::string_view::npos) {
            break;
        }
        text.remove_prefix(end + 1);
    }
    return lines;
}

// Gives -1 for anything but a hexadecimal digit, of either case.
int HexDigit(char c) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    return -1;
}

// Empty input gives an empty string, not nullopt, so a caller that needs bytes must test for that
// itself. An odd number of digits is refused.
std::optional<std::string> FromHex(std::string_view hex) {
    if (hex.size() % 2 != 0) {
        return std::nullopt;
    }
    std::string bytes;
    for (std::size_t i = 0; i < hex.size(); i += 2) {
        const int high = HexDigit(hex[i]);
        const int low = HexDigit(hex[i + 1]);
        if (high < 0 || low < 0) {
            return std::nullopt;
        }
        // "4f" gives 4 * 16 + 15 = 79, the byte 0x4F.
        bytes.push_back(static_cast<char>(high * 16 + low));
    }
    return bytes;
}

bool IsHexLine(std::string_view line) {
    return line.size() % 2 == 0 &&
           std::all_of(line.begin(), line.end(), [](char c) { return HexDigit(c) >= 0; });
}

// Without the cast a signed char holding 0x91 would be negative and never equal kInternational.
// The index is not checked: callers compare it with the size first.
unsigned Octet(std::string_view bytes, std::size_t i) {
    return static_cast<unsigned char>(bytes[i]);
}

// An address field of `octets` BCD bytes after its type: "+" for an international number.
std::optional<Address> AddressOf(std::string_view bcd, std::size_t digits, unsigned type) {
    std::string text = SwappedBcdDigits(bcd, digits);
    // Fewer characters than digits asked for means that the field did not decode as a number.
    if (text.size() != digits) {
        return std::nullopt;
    }
    return Address{text, type == kInternational};
}

// A PDU led by its service-centre address: a SUBMIT (as export writes) or a DELIVER.
Result<Part> PartOfPdu(std::string_view pdu, const std::string& path, std::size_t k) {
    // `where` comes in marked by N_ for the translators and is translated only here, when the
    // failure is built.
    auto cut = [&path, k](const char* where) -> Result<Part> {
        return Refused(path, Format(Tr("part {1} is cut short in its {2}"), k, Tr(where)));
    };
    Part part;
    if (pdu.empty()) {
        return cut(N_("service-centre address"));
    }
    // The size counts the type octet and the BCD bytes after it, but not itself. Hence the digits
    // start at offset 2 and take centreSize - 1 bytes: a size of 7 means one type octet and 6
    // bytes, up to 12 digits.
    const std::size_t centreSize = Octet(pdu, 0);
    if (1 + centreSize > pdu.size()) {
        return cut(N_("service-centre address"));
    }
    if (centreSize == 0) {
        part.serviceCentre = "";
    } else {
        const std::string_view bcd = pdu.substr(2, centreSize - 1);
        std::string digits = SwappedBcdDigits(bcd, bcd.size() * 2);
        // An odd number of digits leaves 0xF in the last high half-octet, and this address, unlike
        // the one below, has no digit count to tell. When the full count gives nothing and that
        // filler is there, one digit fewer is tried: 11 instead of 12 for 6 bytes.
        if (digits.empty() && !bcd.empty() && (Octet(bcd, bcd.size() - 1) >> 4U) == 0xF) {
            digits = SwappedBcdDigits(bcd, bcd.size() * 2 - 1);
        }
        part.serviceCentre = (Octet(pdu, 1) == kInternational ? "+" : "") + digits;
    }
    // From here on offsets count from the octet after the service-centre address. `at` is the next
    // octet to read, and each need() has to come before the reads it covers.
    std::string_view t = pdu.substr(1 + centreSize);
    std::size_t at = 0;
    auto need = [&t, &at](std::size_t size) { return at + size <= t.size(); };
    if (!need(1)) {
        return cut(N_("first octet"));
    }
    const unsigned first = Octet(t, 0);
    at = 1;
    const unsigned type = first & kTypeMask;
    if (type != kSubmit && type != kDeliver) {
        return Refused(path, Format(Tr("part {1} is neither an SMS-SUBMIT nor an SMS-DELIVER "
                                       "(first octet {2})"),
                                    k, HexOf(t.substr(0, 1))));
    }
    if ((first & kHeaderIndicator) == 0) {
        return Refused(
            path,
            Format(Tr("part {1} has no user-data header, which a picture message's parts carry"),
                   k));
    }
    if (type == kSubmit) {
        // This step is not checked on its own; the need(2) that follows counts from the new
        // position and so covers the skipped octet too.
        at += 1;  // the message reference, the phone's to set
    }
    if (!need(2)) {
        return cut(N_("address"));
    }
    const std::size_t digits = Octet(t, at);
    const unsigned addressType = Octet(t, at + 1);
    // The length is in digits, not bytes, and an odd one takes a half-filled byte more: 11 digits
    // take (11 + 1) / 2 = 6 bytes.
    const std::size_t bcdSize = (digits + 1) / 2;
    if (!need(2 + bcdSize)) {
        return cut(N_("address"));
    }
    const std::optional<Address> address =
        AddressOf(t.substr(at + 2, bcdSize), digits, addressType);
    if (!address) {
        return Refused(path,
                       Format(Tr("part {1}'s address is not a phone number in BCD digits"), k));
    }
    (type == kSubmit ? part.recipient : part.sender) = address;
    at += 2 + bcdSize;
    if (!need(2)) {
        return cut(N_("protocol and coding"));
    }
    part.protocol = t[at];
    part.coding = t[at + 1];
    at += 2;
    if (type == kSubmit) {
        // Bits 3 and 4 of the first octet tell how long the validity period is: none for 0, one
        // octet for 2, seven for 1 and 3. With a first octet of 0x51, (0x51 >> 3) & 3 is 2, so one
        // octet is skipped. The need(1) below catches a PDU that ends inside the period.
        const unsigned validity = (first >> 3U) & 0x03U;
        at += validity == 0 ? 0 : validity == 2 ? 1 : 7;
    } else {
        if (!need(7)) {
            return cut(N_("time stamp"));
        }
        part.stamp = std::string(t.substr(at, 7));
        at += 7;
    }
    if (!need(1)) {
        return cut(N_("user-data length"));
    }
    const std::size_t length = Octet(t, at);
    at += 1;
    // The length must match what is left exactly, so trailing bytes are refused as well as missing
    // ones. The subtraction cannot wrap, because need(1) has just shown that `at` is within the
    // PDU.
    if (length > kMaxUserData || t.size() - at != length) {
        return Refused(path, Format(Tr("part {1}'s user data is {2}, and its length says {3} (at "
                                       "most {4})"),
                                    k, ByteCount(t.size() - at), length, kMaxUserData));
    }
    part.userData = std::string(t.substr(at));
    return part;
}

// "it holds 5 parts": refused before any part is decoded, so that a file of a million lines
// costs no more than reading it.
Failure NotThreeParts(const std::string& path, std::size_t count, bool more = false) {
    return Refused(path,
                   more ? Format(Tr("it holds more than {1} parts, and a picture message has {2}"),
                                 count, kRecordCount)
                        : Format(TrN("it holds {1} part, and a picture message has {2}",
                                     "it holds {1} parts, and a picture message has {2}", count),
                                 count, kRecordCount));
}

Result<std::vector<Part>> PartsOfPduLines(const std::vector<std::string_view>& lines,
                                          const std::string& path) {
    if (lines.size() != kRecordCount) {
        return NotThreeParts(path, lines.size());
    }
    std::vector<Part> parts;
    for (const std::string_view line : lines) {
        // A line that is not hexadecimal would become an empty PDU, which PartOfPdu refuses. Both
        // routes here have tested the digits already: DetectExportedFormat for plain lines,
        // PartsOfAtCommands for its own.
        Result<Part> part = PartOfPdu(FromHex(line).value_or(""), path, parts.size() + 1);
        if (!part) {
            return part.failure();
        }
        parts.push_back(std::move(part.value()));
    }
    return parts;
}

Result<std::vector<Part>> PartsOfAtCommands(std::string_view bytes, const std::string& path) {
    std::vector<std::string_view> lines = Lines(bytes);
    // Three parts make 1 + 2 * 3 = 7 lines. With another number of lines the commands are counted:
    // a wrong count is reported as such, and a right one goes on to the loop, which can name the
    // line that is out of place.
    if (lines.size() != 1 + 2 * kRecordCount) {
        const auto commands =
            static_cast<std::size_t>(std::count_if(lines.begin(), lines.end(), [](auto line) {
                return Lower(line.substr(0, 8)) == "at+cmgs=";
            }));
        if (commands != kRecordCount) {
            return NotThreeParts(path, commands);
        }
    }
    std::vector<std::string_view> pdus;
    // Each part is two lines: the command, then its PDU.
    for (std::size_t i = 1; i < lines.size(); i += 2) {
        const std::string command = Lower(lines[i]);
        if (command.rfind("at+cmgs=", 0) != 0) {
            return Refused(path,
                           Format(Tr("line {1} is not the AT+CMGS=<length> of a part"), i + 1));
        }
        // Ctrl+Z is not white space, so it survives the trimming in Lines and is still the last
        // character.
        if (i + 1 >= lines.size() || lines[i + 1].empty() || lines[i + 1].back() != kCtrlZ) {
            return Refused(
                path, Format(Tr("the AT+CMGS on line {1} is not followed by a PDU ended by Ctrl+Z"),
                             i + 1));
        }
        std::string_view pdu = lines[i + 1];
        pdu.remove_suffix(1);
        const std::optional<std::string> bytesOfPdu = FromHex(pdu);
        if (!bytesOfPdu) {
            return Refused(path, Format(Tr("line {1} is not a PDU in hexadecimal"), i + 2));
        }
        // Compared as text after the 8 characters of "at+cmgs=", so a length has to be written
        // without leading zeros or spaces: "042" does not match 42.
        if (command.substr(8) != std::to_string(TpduLength(*bytesOfPdu))) {
            return Refused(
                path, Format(Tr("line {1} gives the length {2}, and its PDU has {3} octets"), i + 1,
                             std::string(lines[i].substr(8)), TpduLength(*bytesOfPdu)));
        }
        pdus.push_back(pdu);
    }
    return PartsOfPduLines(pdus, path);
}

// A gammu number key's value, without its quotes.
std::string Unquoted(std::string_view value) {
    if (value.size() >= 2 && value.front() == '"' && value.back() == '"') {
        value = value.substr(1, value.size() - 2);
    }
    return std::string(value);
}

// A number that ParseNumber refuses becomes nullopt, so a backup part merely goes without it; a
// bad address in a PDU refuses the whole file.
std::optional<Address> NumberOf(const std::string& text) {
    Result<Address> number = ParseNumber(text, "", 1, kAddressDigitsMax);
    return number ? std::optional<Address>(number.value()) : std::nullopt;
}

// gammu's "20030424T143322" (local time) or with "Z" (GMT).
std::optional<TimeStamp> BackupTimeOf(std::string_view text) {
    const bool gmt = !text.empty() && text.back() == 'Z';
    if (gmt) {
        text.remove_suffix(1);
    }
    // Eight digits of date, the T at index 8 and six digits of time make 15 characters. The fixed
    // size also keeps the indexing below in range.
    if (text.size() != 15 || text[8] != 'T') {
        return std::nullopt;
    }
    auto number = [&text](std::size_t at, std::size_t size) {
        int value = 0;
        for (std::size_t i = at; i < at + size; ++i) {
            if (text[i] < '0' || text[i] > '9') {
                // Passed on as the field's value, so one bad digit cannot be taken for a shorter
                // number.
                return -1;
            }
            value = value * 10 + (text[i] - '0');
        }
        return value;
    };
    const TimeStamp t{
        number(0, 4), number(4, 2), number(6, 2), number(9, 2), number(11, 2), number(13, 2), 0};
    if (!CheckTimeStamp(t, "")) {
        return std::nullopt;
    }
    return t;
}

Result<std::vector<Part>> PartsOfBackup(std::string_view bytes, const std::string& path) {
    // Of a key given twice, the first counts.
    struct Section {
        std::string name;
        std::unordered_map<std::string, std::string> keys;
    };
    std::vector<Section> sections;
    std::size_t backups = 0;  // the sections that are parts
    for (const std::string_view line : Lines(bytes)) {
        if (line.front() == ';' || line.front() == '#') {
            continue;
        }
        if (line.front() == '[') {
            // For "[SMSBackup000]" the bracket is at 13, and 12 characters from index 1 give the
            // name. Without a closing bracket the count is huge, and substr stops at the end of
            // the line.
            sections.push_back({Lower(Trimmed(line.substr(1, line.find(']') - 1))), {}});
            backups += sections.back().name.rfind("smsbackup", 0) == 0 ? 1U : 0U;
            // Stops at the first section too many, before its keys are stored.
            if (backups > kRecordCount) {
                return NotThreeParts(path, kRecordCount, true);
            }
            continue;
        }
        const std::size_t equals = line.find('=');
        // Keys ahead of the first section and lines without "=" are ignored. Only the first "="
        // splits, so a value may contain more of them.
        if (sections.empty() || equals == std::string_view::npos) {
            continue;
        }
        sections.back().keys.emplace(Lower(Trimmed(line.substr(0, equals))),
                                     std::string(Trimmed(line.substr(equals + 1))));
    }
    std::vector<Part> parts;
    for (const Section& section : sections) {
        if (section.name.rfind("smsbackup", 0) != 0) {
            continue;
        }
        const std::size_t k = parts.size() + 1;
        // Names were stored in lower case, so they have to be asked for in lower case.
        auto key = [&section](const std::string& name) -> std::optional<std::string> {
            const auto found = section.keys.find(name);
            return found == section.keys.end() ? std::nullopt
                                               : std::optional<std::string>(found->second);
        };
        Part part;
        const bool submit = Lower(key("pdu").value_or("deliver")) == "submit";
        if (const auto centre = key("smsc")) {
            part.serviceCentre = Unquoted(*centre);
        }
        if (const auto number = key("number")) {
            (submit ? part.recipient : part.sender) = NumberOf(Unquoted(*number));
        }
        if (const auto time = key("datetime")) {
            part.localTime = BackupTimeOf(*time);
            if (!part.localTime) {
                return Refused(path, Format(Tr("part {1}'s DateTime \"{2}\" is not a date and time "
                                               "of 2000 to 2099"),
                                            k, *time));
            }
        }
        if (Lower(key("coding").value_or("")) != "8bit") {
            return Refused(path, Format(Tr("part {1} is not 8-bit data (Coding = {2})"), k,
                                        key("coding").value_or("none")));
        }
        // 8-bit data with its class, as gammu's Class key gives it, or without one.
        const std::string messageClass = key("class").value_or("-1");
        // A class of 0 to 3 is added to 0xF4, so "1" gives 0xF5, the value Part starts with.
        // Anything else counts as no class and gives 0x04.
        part.coding = messageClass.size() == 1 && messageClass[0] >= '0' && messageClass[0] <= '3'
                          ? static_cast<char>(0xF4 + (messageClass[0] - '0'))
                          : '\x04';
        const std::optional<std::string> header = FromHex(key("udh").value_or(""));
        std::string text;
        // Reads text00, text01 and so on up to the first number missing; a chunk after a gap is
        // not read. The chunks are joined before decoding, so only their total has to be an even
        // number of digits.
        for (int line = 0; const auto chunk = key(std::string("text") + (line < 10 ? "0" : "") +
                                                  std::to_string(line));
             ++line) {
            text += *chunk;
        }
        const std::optional<std::string> payload = FromHex(text);
        // A missing UDH and an empty one both end up as an empty header and are refused. An empty
        // payload is accepted.
        if (!header || header->empty() || !payload) {
            return Refused(path, Format(Tr("part {1} has no user-data header and 8-bit text in "
                                           "hexadecimal (UDH, Text00 ...)"),
                                        k));
        }
        if (header->size() + payload->size() > kMaxUserData) {
            return Refused(path,
                           Format(Tr("part {1}'s user data is {2}, more than a part's {3}"), k,
                                  ByteCount(header->size() + payload->size()), kMaxUserData));
        }
        part.userData = *header + *payload;
        parts.push_back(std::move(part));
    }
    return parts;
}

// The records the parts make, with the layout's values where a part has none of its own.
StoredFile RecordsOf(const std::vector<Part>& parts) {
    // Whatever is not overwritten below keeps the template's value. That includes a service centre
    // or sender that its parser refuses: the failure is dropped and the file is still read.
    // `parts` must hold kRecordCount entries.
    StoredFile file = kTemplateBytes;
    const Part& first = parts.front();
    if (first.serviceCentre) {
        if (Result<std::string> centre = ParseStoredServiceCentre(*first.serviceCentre); centre) {
            SetServiceCentre(file, centre.value());
        }
    }
    if (first.sender) {
        if (Result<Address> sender = ParseStoredSender(first.sender->Text()); sender) {
            SetSender(file, sender.value());
        }
    }
    for (std::size_t k = 1; k <= kRecordCount; ++k) {
        const Part& part = parts[k - 1];
        const std::size_t r = RecordOffset(k);
        auto at = [&file, r](std::size_t offset) {
            return file.begin() + static_cast<std::ptrdiff_t>(r + offset);
        };
        std::optional<std::string> stamp = part.stamp;
        if (part.localTime) {
            const Bytes<7> octets = TimeStampOctets(*part.localTime);
            stamp = std::string(octets.data(), octets.size());
        }
        if (stamp) {
            std::copy(stamp->begin(), stamp->end(), at(kRecordTimeStamp));
        }
        file[r + kRecordProtocol] = part.protocol;
        file[r + kRecordProtocol + 1] = part.coding;
        // At most 140, so it fits in one octet; above 127 a signed char turns negative, but the
        // stored bits are the same.
        file[r + kRecordUserDataLength] = static_cast<char>(part.userData.size());
        // Clears the template's own data first, so that none of it is left behind a shorter part.
        // The min() below keeps the copy inside the record.
        std::fill(at(kRecordUserDataHeader), at(kRecordSize), '\xFF');
        const std::size_t room = kRecordSize - kRecordUserDataHeader;
        std::copy_n(part.userData.begin(), std::min(room, part.userData.size()),
                    at(kRecordUserDataHeader));
    }
    // The header's stamp is record 3's, as in every stored message.
    std::copy_n(file.begin() + static_cast<std::ptrdiff_t>(RecordOffset(3) + kRecordTimeStamp), 7,
                file.begin() + 9);
    return file;
}

}  // namespace

const char* ExportedFormatName(ExportedFormat format) {
    switch (format) {
        case ExportedFormat::PduLines:
            return "pdu";
        case ExportedFormat::AtCommands:
            return "at";
        case ExportedFormat::GammuBackup:
            return "gammu";
    }
    // Reached only by a value that is none of the enumerators.
    return "pdu";
}

std::optional<ExportedFormat> DetectExportedFormat(std::string_view bytes) {
    const std::vector<std::string_view> lines = Lines(bytes);
    // Needed for the last test: all_of is true for an empty list, so blank input would otherwise
    // pass as PDU lines.
    if (lines.empty()) {
        return std::nullopt;
    }
    if (Lower(lines.front()) == "at+cmgf=0") {
        return ExportedFormat::AtCommands;
    }
    // Only the first line that is not a comment decides. A backup has to open with an
    // [SMSBackup...] section there; if it has any other line, the loop stops and the hexadecimal
    // test follows.
    for (const std::string_view line : lines) {
        if (line.front() == ';' || line.front() == '#') {
            continue;
        }
        if (Lower(line).rfind("[smsbackup", 0) == 0) {
            return ExportedFormat::GammuBackup;
        }
        break;
    }
    if (std::all_of(lines.begin(), lines.end(), IsHexLine)) {
        return ExportedFormat::PduLines;
    }
    return std::nullopt;
}

Result<ExportedMessage> ReadExportedMessage(std::string_view bytes, const std::string& path) {
    const std::optional<ExportedFormat> format = DetectExportedFormat(bytes);
    if (!format) {
        return Refused(path, Tr("it is not PDU lines, AT commands or a gammu SMS backup"));
    }
    Result<std::vector<Part>> read =
        *format == ExportedFormat::PduLines     ? PartsOfPduLines(Lines(bytes), path)
        : *format == ExportedFormat::AtCommands ? PartsOfAtCommands(bytes, path)
                                                : PartsOfBackup(bytes, path);
    if (!read) {
        return read.failure();
    }
    const std::vector<Part>& parts = read.value();
    // Meant for a backup, whose reader refuses too many sections but returns with too few.
    // RecordsOf would read past the end of a shorter list.
    if (parts.size() != kRecordCount) {
        return NotThreeParts(path, parts.size());
    }
    ExportedMessage message;
    message.format = *format;
    const StoredFile file = RecordsOf(parts);
    message.inspection = InspectStoredMessage(View(file));
    const Part& first = parts.front();
    // An empty service centre stands for the phone's own and is left unset. This and the two
    // addresses are taken from the first part alone.
    if (first.serviceCentre && !first.serviceCentre->empty()) {
        message.serviceCentre = *first.serviceCentre;
    }
    if (first.sender) {
        message.sender = first.sender->Text();
    }
    if (first.recipient) {
        message.recipient = first.recipient->Text();
    }
    // If even one part has no time, its record carries the template's stamp, so no times are
    // reported at all. This is the case for SUBMIT PDUs, which have none.
    if (std::all_of(parts.begin(), parts.end(),
                    [](const Part& p) { return p.stamp || p.localTime; })) {
        std::array<std::string, 3> times;
        message.timesHaveZone = !first.localTime;
        for (std::size_t k = 0; k < kRecordCount; ++k) {
            times[k] = message.inspection.recordTimes[k];
            if (parts[k].localTime) {
                // Cuts from the last space on. With no space rfind gives npos, and the text stays
                // whole.
                times[k] = times[k].substr(0, times[k].rfind(' '));  // no zone in a backup
            }
        }
        message.recordTimes = times;
    }
    return message;
}

}  // namespace pelmora
