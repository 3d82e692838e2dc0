// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/MessageFields.h"

#include <algorithm>
#include <cstdio>

#include "core/Failure.h"
#include "core/Layout.h"
#include "core/Product.h"
#include "core/StoredMessage.h"
#include "core/Translate.h"

namespace pelmora {
namespace {

// Converts the message's service centre, sender, time stamps and signature between the user's text
// and the stored octets. The parsers and CheckTimeStamp refuse bad values with a Failure.
// ApplyFields then writes the fields that are present over all three records of a StoredFile, and
// ServiceCentreOf, SenderOf and RecordTimeOf read them back. The setters do not check lengths or
// ranges, so values have to pass the parsers first. Numbers and times share one packing, two
// decimal digits an octet with the first digit in the low nibble.
constexpr unsigned char kNationalType = 0xA1;       // national number, ISDN plan
constexpr unsigned char kInternationalType = 0x91;  // international number, ISDN plan
// Offset in the file header: seven octets from 9 end at 16, just where record 1 begins.
constexpr std::size_t kHeaderTimeStamp = 9;

Failure Usage(std::string detail) {
    return InvalidContent({}, std::move(detail), Failure::Step::Use);
}

// A value as the user gave it, its control characters escaped.
std::string Quoted(std::string_view text) {
    return QuotedName(text);
}

bool IsLeapYear(int year) {
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

int DaysInMonth(int year, int month) {
    // The month indexes the table, so it must be 1 to 12.
    constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return month == 2 && IsLeapYear(year) ? 29 : kDays[month - 1];
}

// Days since 2000-01-01 and back: enough calendar for stamps of 2000 to 2099.
long DayNumber(int year, int month, int day) {
    // 2000-01-01 is day 0, and 2003-04-24 is 1096 + 90 + 23 = 1209. A year before 2000 would skip
    // the loop and count as 2000, so callers check the year first.
    long days = 0;
    for (int y = 2000; y < year; ++y) {
        days += IsLeapYear(y) ? 366 : 365;
    }
    for (int m = 1; m < month; ++m) {
        days += DaysInMonth(year, m);
    }
    return days + day - 1;
}

bool IsRealDate(const TimeStamp& t) {
    // The month is tested before DaysInMonth uses it as an index. A leap second, 60, is refused.
    return t.month >= 1 && t.month <= 12 && t.day >= 1 && t.day <= DaysInMonth(t.year, t.month) &&
           t.hour >= 0 && t.hour <= 23 && t.minute >= 0 && t.minute <= 59 && t.second >= 0 &&
           t.second <= 59;
}

bool IsDigits(std::string_view text) {
    // An empty text does not count as digits, which is how a lone "+" is refused.
    return !text.empty() &&
           std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// Two decimal digits as one semi-octet pair: the tens in the low nibble.
char Pair(int value) {
    // 24 becomes 0x42. The value must be 0 to 99, or the digits overflow their nibbles.
    return static_cast<char>((value / 10) | ((value % 10) << 4));
}

std::optional<int> PairValue(char octet) {
    const unsigned v = static_cast<unsigned char>(octet);
    // A nibble above 9 is no decimal digit, so the octet is refused rather than misread.
    if ((v & 0x0FU) > 9 || (v >> 4U) > 9) {
        return std::nullopt;
    }
    return static_cast<int>((v & 0x0FU) * 10 + (v >> 4U));
}

// Reads "NN" at text[at], or -1.
int Number(std::string_view text, std::size_t at, std::size_t width) {
    // Signs and spaces are refused too, so -1 cannot be mistaken for a value that was read.
    if (at + width > text.size() || !IsDigits(text.substr(at, width))) {
        return -1;
    }
    int value = 0;
    for (std::size_t i = 0; i < width; ++i) {
        value = value * 10 + (text[at + i] - '0');
    }
    return value;
}

}  // namespace

std::string MessageFields::Suffix() const {
    // No value means the default suffix, while a value that is an empty string stays empty and
    // means no signature.
    return signatureSuffix.value_or(kSignatureSuffix);
}

std::size_t MessageFields::TextLimit() const {
    // The qualifier is needed: inside the class the member's own name hides the free function.
    return pelmora::TextLimit(Suffix());
}

MessageFields DefaultFields() {
    // The last number of the stamp is the zone in quarter hours: 16 is +04:00.
    return {std::string(kServiceCentre), Address{"000555", false},
            TimeStamp{2003, 4, 24, 14, 33, 22, 16}, std::string(kSignatureSuffix)};
}

Result<Address> ParseNumber(std::string_view text, std::string_view what, std::size_t minDigits,
                            std::size_t maxDigits) {
    Address address;
    std::string_view digits = text;
    // Just one plus is taken off; a second one fails the digit test. The limits below count digits
    // without it.
    if (!digits.empty() && digits.front() == '+') {
        address.international = true;
        digits.remove_prefix(1);
    }
    if (!IsDigits(digits)) {
        return Usage(Format(Tr("{1} {2} is not a phone number: use digits, with one + in front "
                               "for an international number"),
                            what, Quoted(text)));
    }
    if (digits.size() < minDigits || digits.size() > maxDigits) {
        const std::string range = minDigits == maxDigits ? std::to_string(minDigits)
                                  : minDigits + 1 == maxDigits
                                      ? Format(Tr("{1} or {2}"), minDigits, maxDigits)
                                      : Format(Tr("{1} to {2}"), minDigits, maxDigits);
        return Usage(Format(TrN("{1} {2} has {3} digit; its field holds {4}",
                                "{1} {2} has {3} digits; its field holds {4}", digits.size()),
                            what, Quoted(text), digits.size(), range));
    }
    address.digits = std::string(digits);
    return address;
}

Result<std::string> ParseStoredServiceCentre(std::string_view text) {
    Result<Address> number =
        ParseNumber(text, Tr("the service centre"), kStoredServiceCentreDigitsMin,
                    kStoredServiceCentreDigitsMax);
    if (!number) {
        return number.failure();
    }
    // A leading plus is accepted but dropped, since SetServiceCentre writes digits and leaves the
    // number's type octet alone.
    return number.value().digits;
}

Result<Address> ParseStoredSender(std::string_view text) {
    return ParseNumber(text, Tr("the sender"), kStoredSenderDigitsMin, kStoredSenderDigitsMax);
}

Result<Address> ParseSendingNumber(std::string_view text, std::string_view what) {
    return ParseNumber(text, what, 1, kAddressDigitsMax);
}

Result<ParsedTime> ParseTimeText(std::string_view text) {
    // Built once up front, because several of the checks below return it.
    const Failure form = Usage(Format(Tr("the time {1} is not now or YYYY-MM-DDTHH:MM:SS (such as "
                                         "2003-04-24T14:33:22, optionally followed by Z, +HH:MM or "
                                         "-HH:MM)"),
                                      Quoted(text)));
    // The length, 19 for the form without a zone, is tested first so that the fixed positions can
    // be indexed.
    if (text.size() < 19 || text[4] != '-' || text[7] != '-' || text[10] != 'T' ||
        text[13] != ':' || text[16] != ':') {
        return form;
    }
    ParsedTime parsed;
    TimeStamp& t = parsed.stamp;
    t = {Number(text, 0, 4),
         Number(text, 5, 2),
         Number(text, 8, 2),
         Number(text, 11, 2),
         Number(text, 14, 2),
         Number(text, 17, 2),
         0};
    // Number returns -1 for a field that is not all digits.
    if (t.year < 0 || t.month < 0 || t.day < 0 || t.hour < 0 || t.minute < 0 || t.second < 0) {
        return form;
    }
    // With exactly 19 characters the rest is empty: zoneQuarters stays 0 without meaning GMT, and
    // zoneGiven is not set. "Z" sets it, which tells the two apart.
    const std::string_view zone = text.substr(19);
    if (zone == "Z") {
        parsed.zoneGiven = true;
    } else if (zone.size() == 6 && (zone[0] == '+' || zone[0] == '-') && zone[3] == ':') {
        const int hours = Number(zone, 1, 2);
        const int minutes = Number(zone, 4, 2);
        // Large hours pass here and are refused by CheckTimeStamp.
        if (hours < 0 || minutes < 0 || minutes >= 60) {
            return form;
        }
        if (minutes % 15 != 0) {
            return Usage(Format(Tr("the time zone {1} is not a whole number of quarter hours, all "
                                   "a time stamp can carry"),
                                Quoted(zone)));
        }
        // The sign covers hours and minutes together: -03:30 is -(3 * 4 + 2) = -14.
        t.zoneQuarters = (zone[0] == '-' ? -1 : 1) * (hours * 4 + minutes / 15);
        parsed.zoneGiven = true;
    } else if (!zone.empty()) {
        return form;
    }
    if (Result<TimeStamp> checked = CheckTimeStamp(t, Format(Tr("the time {1}"), Quoted(text)));
        !checked) {
        return checked.failure();
    }
    return parsed;
}

Result<TimeStamp> CheckTimeStamp(const TimeStamp& t, std::string_view what) {
    // The order matters: the calendar fields and the year range must hold before AddSeconds, whose
    // day count starts in 2000.
    if (!IsRealDate(t)) {
        return Usage(Format(Tr("{1} is not a real date and time"), what));
    }
    if (t.year < 2000 || t.year > 2099) {
        return Usage(
            Format(Tr("{1} is outside 2000 to 2099, the years a time stamp can carry"), what));
    }
    if (t.zoneQuarters < -kMaxZoneQuarters || t.zoneQuarters > kMaxZoneQuarters) {
        return Usage(Format(Tr("{1} has a zone more than 14 hours from GMT"), what));
    }
    // Record 3 is stamped two seconds after record 1.
    if (!AddSeconds(t, 2)) {
        // The last first stamp that passes is 2099-12-31 23:59:57.
        return Usage(
            Format(Tr("{1} leaves no room for the three records' seconds before 2100"), what));
    }
    return t;
}

Result<std::string> SignatureSuffixFor(std::string_view latin1) {
    if (latin1.empty()) {
        return Usage(Tr("the signature is empty; use --no-signature for none"));
    }
    // The text is ISO-8859-1, where 0x80 to 0x9F are control characters as well; 0xA0 and above
    // are allowed.
    for (const char c : latin1) {
        const auto u = static_cast<unsigned char>(c);
        if (u < 0x20 || u == 0x7F || (u >= 0x80 && u < 0xA0)) {
            return Usage(
                Tr("the signature holds a control character or a line break; it is one "
                   "line of text"));
        }
    }
    // The added 1 is the space put in front. A signature of 120 characters is accepted and leaves
    // no room for other text.
    if (latin1.size() + 1 > kTextSize) {
        return Usage(Format(Tr("the signature is {1} characters long; with the space before "
                               "it, it must leave room in the {2} characters of the text, so "
                               "at most {3}"),
                            latin1.size(), kTextSize, kTextSize - 1));
    }
    return " " + std::string(latin1);
}

std::size_t TextLimit(std::string_view signatureSuffix) {
    // The min keeps the unsigned subtraction from wrapping: a suffix of 22 leaves 99, one of 121
    // or more leaves 0.
    return kTextSize - std::min(signatureSuffix.size(), kTextSize);
}

std::optional<TimeStamp> AddSeconds(const TimeStamp& t, int seconds) {
    // Counted in 64 bits, as the seconds from 2000 to 2099 do not fit in 32. The zone plays no
    // part, so the result is in the same local time as t.
    long long total =
        (static_cast<long long>(DayNumber(t.year, t.month, t.day)) * 24 + t.hour) * 3600 +
        t.minute * 60LL + t.second + seconds;
    // The sum fell before 2000-01-01, where the day count begins.
    if (total < 0) {
        return std::nullopt;
    }
    // The copy carries the zone over; the other fields are all replaced below.
    TimeStamp out = t;
    out.second = static_cast<int>(total % 60);
    out.minute = static_cast<int>(total / 60 % 60);
    out.hour = static_cast<int>(total / 3600 % 24);
    long days = static_cast<long>(total / 86400);
    out.year = 2000;
    // days counts from 0 within the year, so a value equal to the year's length is already the
    // next January 1. 2003-12-31 23:59:59 plus 2 thus gives 2004-01-01 00:00:01.
    while (days >= (IsLeapYear(out.year) ? 366 : 365)) {
        days -= IsLeapYear(out.year) ? 366 : 365;
        ++out.year;
    }
    out.month = 1;
    while (days >= DaysInMonth(out.year, out.month)) {
        days -= DaysInMonth(out.year, out.month);
        ++out.month;
    }
    out.day = static_cast<int>(days) + 1;
    if (out.year > 2099) {
        return std::nullopt;
    }
    return out;
}

Bytes<7> TimeStampOctets(const TimeStamp& t) {
    const int quarters = t.zoneQuarters < 0 ? -t.zoneQuarters : t.zoneQuarters;
    // The zone is packed as its size in quarters, with the sign in bit 3 of the tens nibble:
    // +04:00 is 16, so 0x61, and -03:30 is 14, so 0x41 with the bit set, 0x49. That leaves three
    // bits for the tens, enough for the limit CheckTimeStamp sets.
    char zone = Pair(quarters);
    if (t.zoneQuarters < 0) {
        zone = static_cast<char>(zone | 0x08);
    }
    // The century is dropped here; DecodeTimeStamp puts 2000 back.
    return {Pair(t.year % 100), Pair(t.month),  Pair(t.day), Pair(t.hour),
            Pair(t.minute),     Pair(t.second), zone};
}

std::optional<TimeStamp> DecodeTimeStamp(std::string_view octets) {
    if (octets.size() < 7) {
        return std::nullopt;
    }
    int values[6];
    for (std::size_t i = 0; i < 6; ++i) {
        const std::optional<int> v = PairValue(octets[i]);
        if (!v) {
            return std::nullopt;
        }
        values[i] = *v;
    }
    const unsigned zone = static_cast<unsigned char>(octets[6]);
    // PairValue does not fit this octet, because the low nibble holds the sign too. Only the units
    // can be out of range; the tens are masked to 0 to 7.
    if ((zone >> 4U) > 9) {
        return std::nullopt;
    }
    const int quarters = static_cast<int>((zone & 0x07U) * 10 + (zone >> 4U));
    const TimeStamp t{2000 + values[0],
                      values[1],
                      values[2],
                      values[3],
                      values[4],
                      values[5],
                      (zone & 0x08U) != 0 ? -quarters : quarters};
    // Octets can be valid decimals and still no date, such as month 13.
    if (!IsRealDate(t) || t.zoneQuarters < -kMaxZoneQuarters || t.zoneQuarters > kMaxZoneQuarters) {
        return std::nullopt;
    }
    return t;
}

std::string TimeStampText(const TimeStamp& t) {
    // The size is split without its sign, so -14 prints as -03:30.
    const int quarters = t.zoneQuarters < 0 ? -t.zoneQuarters : t.zoneQuarters;
    char text[40];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d %c%02d:%02d", t.year, t.month,
                  t.day, t.hour, t.minute, t.second, t.zoneQuarters < 0 ? '-' : '+', quarters / 4,
                  (quarters % 4) * 15);
    return text;
}

// Expects digits only. An odd count fills the last high nibble with F: "123" gives 21 F3, and
// "000555" gives 00 50 55.
std::string SwappedBcd(std::string_view digits) {
    std::string out;
    for (std::size_t i = 0; i < digits.size(); i += 2) {
        const unsigned low = static_cast<unsigned>(digits[i] - '0');
        const unsigned high =
            i + 1 < digits.size() ? static_cast<unsigned>(digits[i + 1] - '0') : 0xFU;
        out.push_back(static_cast<char>(low | (high << 4U)));
    }
    return out;
}

void SetServiceCentre(StoredFile& file, std::string_view digits) {
    // Skips the length and type octets, which keep what the file has. The digits must make six
    // octets, so 11 or 12 of them: fewer would leave old digits behind, and more would run into
    // the field at kRecordFirstOctet.
    const std::string octets = SwappedBcd(digits);
    for (std::size_t k = 1; k <= kRecordCount; ++k) {
        std::copy(
            octets.begin(), octets.end(),
            file.begin() + static_cast<std::ptrdiff_t>(RecordOffset(k) + kRecordServiceCentre + 2));
    }
}

void SetSender(StoredFile& file, const Address& sender) {
    std::string field;
    // The length octet counts digits, not octets. National 000555 becomes 06 A1 00 50 55, which
    // fills the five-byte field; a number over 6 digits would overwrite the protocol octets after
    // it.
    field.push_back(static_cast<char>(sender.digits.size()));
    field.push_back(static_cast<char>(sender.international ? kInternationalType : kNationalType));
    field += SwappedBcd(sender.digits);
    for (std::size_t k = 1; k <= kRecordCount; ++k) {
        std::copy(field.begin(), field.end(),
                  file.begin() + static_cast<std::ptrdiff_t>(RecordOffset(k) + kRecordSender));
    }
}

void SetTimeStamps(StoredFile& file, const TimeStamp& first) {
    for (std::size_t k = 1; k <= kRecordCount; ++k) {
        // The records are a second apart: 14:33:22, 14:33:23 and 14:33:24. The fallback repeats
        // the first time when the sum leaves the range, which a stamp passed by CheckTimeStamp
        // does not do.
        const Bytes<7> octets =
            TimeStampOctets(AddSeconds(first, static_cast<int>(k - 1)).value_or(first));
        std::copy(octets.begin(), octets.end(),
                  file.begin() + static_cast<std::ptrdiff_t>(RecordOffset(k) + kRecordTimeStamp));
        // The header carries the time of the last record, not the first.
        if (k == kRecordCount) {
            std::copy(octets.begin(), octets.end(),
                      file.begin() + static_cast<std::ptrdiff_t>(kHeaderTimeStamp));
        }
    }
}

void ApplyFields(StoredFile& file, const MessageFields& fields) {
    // A field without a value leaves the file's octets as they are.
    if (fields.serviceCentre) {
        SetServiceCentre(file, *fields.serviceCentre);
    }
    if (fields.sender) {
        SetSender(file, *fields.sender);
    }
    if (fields.firstTime) {
        SetTimeStamps(file, *fields.firstTime);
    }
}

std::string ServiceCentreOf(const StoredFile& file) {
    // Record 1 alone is read, as SetServiceCentre writes the same digits to all three.
    const std::size_t at = RecordOffset(1) + kRecordServiceCentre + 2;
    std::string digits;
    for (std::size_t i = 0; i < 6; ++i) {
        const unsigned octet = static_cast<unsigned char>(file[at + i]);
        for (const unsigned nibble : {octet & 0x0FU, octet >> 4U}) {
            // Skips the F that fills up an odd number of digits.
            if (nibble <= 9) {
                digits.push_back(static_cast<char>('0' + nibble));
            }
        }
    }
    return digits;
}

Address SenderOf(const StoredFile& file) {
    const std::size_t at = RecordOffset(1) + kRecordSender;
    const auto count = static_cast<std::size_t>(static_cast<unsigned char>(file[at]));
    Address sender;
    // Any other type octet reads as a national number.
    sender.international = static_cast<unsigned char>(file[at + 1]) == kInternationalType;
    constexpr std::size_t kDigitsMax = 6;  // three octets
    // The count comes from the file, so it is capped at the six digits the field can hold.
    for (std::size_t i = 0; i < count && i < kDigitsMax; ++i) {
        const unsigned octet = static_cast<unsigned char>(file[at + 2 + i / 2]);
        sender.digits.push_back(
            static_cast<char>('0' + (i % 2 == 0 ? octet & 0x0FU : octet >> 4U)));
    }
    return sender;
}

TimeStamp RecordTimeOf(const StoredFile& file, std::size_t k) {
    // Octets that do not decode give a default TimeStamp instead of a failure. k must be 1 to 3.
    return DecodeTimeStamp(View(file).substr(RecordOffset(k) + kRecordTimeStamp, 7))
        .value_or(TimeStamp{});
}

}  // namespace pelmora
