// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/GammuBackup.h"

#include <cstdio>

#include "core/Layout.h"
#include "core/MessageFields.h"
#include "core/Pdu.h"

namespace pelmora {
namespace {

// gammu writes its backups with CR LF and reads either.
constexpr const char* kEnd = "\r\n";
// gammu splits long hexadecimal values into numbered keys of 200 digits.
constexpr std::size_t kHexPerLine = 200;

// A text as gammu's "...Unicode" keys hold it: UCS-2, big-endian, in hexadecimal.
std::string Ucs2Hex(const std::string& ascii) {
    // Each character becomes a zero high byte and its own value, so "12" gives 00310032. This
    // holds for ASCII only, as a UTF-8 sequence would be split into one character a byte.
    std::string bytes;
    for (const char c : ascii) {
        bytes += '\0';
        bytes += c;
    }
    return HexOf(bytes);
}

// gammu's own form: local time, "Z" only for a stamp at GMT.
std::string BackupTime(const TimeStamp& t) {
    char text[32];
    // The clock fields are printed as stored and never shifted by the zone; a zone other than GMT
    // leaves no trace in the text.
    std::snprintf(text, sizeof text, "%04d%02d%02dT%02d%02d%02d%s", t.year, t.month, t.day, t.hour,
                  t.minute, t.second, t.zoneQuarters == 0 ? "Z" : "");
    return text;
}

void Key(std::string& out, const std::string& name, const std::string& value) {
    out += name + " = " + value + kEnd;
}

}  // namespace

std::string GammuBackupText(const StoredFile& file, int folder) {
    // ServiceCentreOf returns bare digits, so the plus is put back here. Centre and sender are
    // read once and repeated in each section.
    const std::string centre = "+" + ServiceCentreOf(file);
    const std::string sender = SenderOf(file).Text();
    std::string out = std::string(
                          "; A picture message in 3 parts, for gammu restoresms or "
                          "gammu addsms") +
                      kEnd + kEnd;
    for (std::size_t k = 1; k <= kRecordCount; ++k) {
        const std::size_t r = RecordOffset(k);
        char section[32];
        // Records count from 1 and sections from 0: record 1 goes under [SMSBackup000].
        std::snprintf(section, sizeof section, "[SMSBackup%03zu]", k - 1);
        out += std::string(section) + kEnd;
        Key(out, "SMSC", "\"" + centre + "\"");
        Key(out, "SMSCUnicode", Ucs2Hex(centre));
        Key(out, "PDU", "Deliver");
        Key(out, "DateTime", BackupTime(RecordTimeOf(file, k)));
        Key(out, "State", "Read");
        Key(out, "Number", "\"" + sender + "\"");
        Key(out, "NumberUnicode", Ucs2Hex(sender));
        Key(out, "Name", "\"\"");
        out += std::string("NameUnicode = ") + kEnd;
        Key(out, "UDH", HexOf(View(file).substr(r + kRecordUserDataHeader, kUserDataHeaderSize)));
        const std::size_t size = PayloadSizeOf(file, k);
        const std::string payload = HexOf(View(file).substr(r + kRecordPayload, size));
        // A payload of 128 octets is 256 digits: Text00 takes 200 and Text01 the other 56, since
        // substr stops at the end. An empty payload writes no Text key.
        for (std::size_t at = 0, line = 0; at < payload.size(); at += kHexPerLine, ++line) {
            char name[16];
            std::snprintf(name, sizeof name, "Text%02zu", line);
            Key(out, name, payload.substr(at, kHexPerLine));
        }
        Key(out, "Coding", "8bit");
        Key(out, "Folder", std::to_string(folder));
        // The length counts octets, not hexadecimal digits: 128 for those 256 digits.
        Key(out, "Length", std::to_string(size));
        Key(out, "Class", "1");
        Key(out, "ReplySMSC", "False");
        Key(out, "RejectDuplicates", "False");
        Key(out, "ReplaceMessage", "0");
        Key(out, "MessageReference", "0");
        // A blank line closes each section.
        out += kEnd;
    }
    return out;
}

}  // namespace pelmora
