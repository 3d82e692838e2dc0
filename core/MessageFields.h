// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "core/Bytes.h"
#include "core/Result.h"

// The fields of a message that are not its text or picture: the service centre, the sender,
// the time stamps and the signature. Each is checked here and written into a stored file at
// the offsets the template uses, so a file with the defaults is byte for byte the template's.
namespace pelmora {

// A phone number as an address field carries it: digits, and whether it is international.
struct Address {
    std::string digits;
    bool international = false;

    // "+4477..." or "000555", as the user writes it.
    [[nodiscard]] std::string Text() const { return (international ? "+" : "") + digits; }
    friend bool operator==(const Address&, const Address&) = default;
};

// A service-centre time stamp: local date and time, and the zone in quarter hours east of
// GMT (negative to the west). The year is 2000 to 2099, all a stamp can carry.
struct TimeStamp {
    int year = 2000;
    int month = 1;
    int day = 1;
    int hour = 0;
    int minute = 0;
    int second = 0;
    int zoneQuarters = 0;

    friend bool operator==(const TimeStamp&, const TimeStamp&) = default;
};

// The fields the user chose; one left unset keeps the template's (or the stored file's) value,
// so a message with none set is byte for byte the template's.
struct MessageFields {
    std::optional<std::string> serviceCentre;    // 11 or 12 digits, always international
    std::optional<Address> sender;               // 5 or 6 digits
    std::optional<TimeStamp> firstTime;          // record 1's; 2 and 3 follow a second apart
    std::optional<std::string> signatureSuffix;  // after the text, ISO-8859-1; "" for none

    // The suffix the text item gets (the build's unless one is set), and the text's room.
    [[nodiscard]] std::string Suffix() const;
    [[nodiscard]] std::size_t TextLimit() const;
};

inline constexpr std::size_t kStoredServiceCentreDigitsMin = 11;
inline constexpr std::size_t kStoredServiceCentreDigitsMax = 12;
inline constexpr std::size_t kStoredSenderDigitsMin = 5;
inline constexpr std::size_t kStoredSenderDigitsMax = 6;
inline constexpr std::size_t kAddressDigitsMax = 20;  // an SMS address field's 10 octets
inline constexpr int kMaxZoneQuarters = 56;           // 14 hours either side of GMT

// Every field set to the template's own value: the build's service centre, sender 000555,
// 2003-04-24 14:33:22 +04:00, the build's signature.
[[nodiscard]] MessageFields DefaultFields();

// Numbers as the user writes them: digits, optionally one leading "+". `what` names the
// field in the message ("the sender").
[[nodiscard]] Result<Address> ParseNumber(std::string_view text, std::string_view what,
                                          std::size_t minDigits, std::size_t maxDigits);
// The service centre of a stored message: 11 or 12 digits, international whether or not
// the "+" is written.
[[nodiscard]] Result<std::string> ParseStoredServiceCentre(std::string_view text);
// The sender of a stored message: 5 or 6 digits; "+" makes it international.
[[nodiscard]] Result<Address> ParseStoredSender(std::string_view text);
// A recipient or a service centre to send through: 1 to 20 digits.
[[nodiscard]] Result<Address> ParseSendingNumber(std::string_view text, std::string_view what);

// "YYYY-MM-DDTHH:MM:SS", then "Z", "+HH:MM" or "-HH:MM", or nothing (zoneGiven false: the
// caller supplies the computer's zone for that moment).
struct ParsedTime {
    TimeStamp stamp;
    bool zoneGiven = false;
};
[[nodiscard]] Result<ParsedTime> ParseTimeText(std::string_view text);
// The same checks on a complete stamp: a real date in 2000-2099, a zone of whole quarter
// hours within 14 hours of GMT; `what` names it in the message.
[[nodiscard]] Result<TimeStamp> CheckTimeStamp(const TimeStamp& stamp, std::string_view what);

// The signature as the user writes it, already in ISO-8859-1: one line of printable
// characters, which the text item gets after one space.
[[nodiscard]] Result<std::string> SignatureSuffixFor(std::string_view latin1);

// How many bytes the message's own text may take beside this signature suffix.
[[nodiscard]] std::size_t TextLimit(std::string_view signatureSuffix);

// The stamp `seconds` later, across minutes, days, months and years; nullopt past 2099.
[[nodiscard]] std::optional<TimeStamp> AddSeconds(const TimeStamp& stamp, int seconds);

// The seven semi-octet pairs of a time stamp, and back (nullopt unless every field is a
// real value); "2003-04-24 14:33:22 +04:00" as text.
[[nodiscard]] Bytes<7> TimeStampOctets(const TimeStamp& stamp);
[[nodiscard]] std::optional<TimeStamp> DecodeTimeStamp(std::string_view octets);
[[nodiscard]] std::string TimeStampText(const TimeStamp& stamp);

// Swapped-nibble BCD of digits, with an F nibble after an odd count.
[[nodiscard]] std::string SwappedBcd(std::string_view digits);

// Each writes one field into every record (and the time stamps also into the header, which
// carries record 3's), at the template's offsets; ApplyFields writes those that are set.
void SetServiceCentre(StoredFile& file, std::string_view digits);
void SetSender(StoredFile& file, const Address& sender);
void SetTimeStamps(StoredFile& file, const TimeStamp& first);
void ApplyFields(StoredFile& file, const MessageFields& fields);

// What a stored file holds in those fields (the file has passed the reader's checks).
[[nodiscard]] std::string ServiceCentreOf(const StoredFile& file);
[[nodiscard]] Address SenderOf(const StoredFile& file);
[[nodiscard]] TimeStamp RecordTimeOf(const StoredFile& file, std::size_t k);  // k = 1, 2, 3

}  // namespace pelmora
