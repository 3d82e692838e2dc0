// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/LocalClock.h"
#include "core/Translate.h"

#include <string>

namespace pelmora {
namespace {

// Turns the computer's clock and zone into checked TimeStamp values. Broken splits a moment into
// local or GMT calendar fields, Seconds puts both on one scale, and LocalTimeStamp stores their
// difference in quarter hours. WithLocalZone starts from a local time instead: mktime finds the
// moment, LocalTimeStamp turns it back into fields, and a mismatch shows that the clocks skip that
// time.
std::tm Broken(std::time_t when, bool local) {
    std::tm out{};
#ifdef _WIN32
    if (local) {
        localtime_s(&out, &when);
    } else {
        gmtime_s(&out, &when);
    }
#else
    if (local) {
        localtime_r(&when, &out);
    } else {
        gmtime_r(&when, &out);
    }
#endif
    return out;
}

// Seconds since an arbitrary day, for the difference of two broken-down times.
long long Seconds(const std::tm& t) {
    // Years are counted from March, so the leap day falls at the end: January and February belong
    // to the year before.
    const long long y = t.tm_year + 1900LL - (t.tm_mon < 2 ? 1 : 0);
    // Taking off 399 makes the division round down for negative years too.
    const long long era = (y >= 0 ? y : y - 399) / 400;
    const long long yoe = y - era * 400;
    const long long mp = (t.tm_mon + 10) % 12;
    const long long doy = (153 * mp + 2) / 5 + t.tm_mday - 1;
    const long long days = era * 146097 + yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return ((days * 24 + t.tm_hour) * 60 + t.tm_min) * 60 + t.tm_sec;
}

Failure Usage(std::string detail) {
    return InvalidContent({}, std::move(detail), Failure::Step::Use);
}

}  // namespace

Result<TimeStamp> LocalTimeStamp(std::time_t when) {
    const std::tm local = Broken(when, true);
    // Four hours ahead of GMT gives 14400 seconds, stored as 16 quarters.
    const long long offset = Seconds(local) - Seconds(Broken(when, false));
    constexpr long long kQuarterHour = 15LL * 60;
    if (offset % kQuarterHour != 0) {
        return Usage(
            Tr("the computer's time zone is not a whole number of quarter hours from GMT, "
               "all a time stamp can carry; give the time with its zone, such as "
               "2003-04-24T14:33:22+04:00"));
    }
    const TimeStamp stamp{local.tm_year + 1900,
                          local.tm_mon + 1,
                          local.tm_mday,
                          local.tm_hour,
                          local.tm_min,
                          local.tm_sec,
                          static_cast<int>(offset / kQuarterHour)};
    return CheckTimeStamp(stamp, Format(Tr("the computer's time {1}"), TimeStampText(stamp)));
}

Result<TimeStamp> WithLocalZone(const TimeStamp& local, std::string_view what) {
    std::tm wanted{};
    wanted.tm_year = local.year - 1900;
    wanted.tm_mon = local.month - 1;
    wanted.tm_mday = local.day;
    wanted.tm_hour = local.hour;
    wanted.tm_min = local.minute;
    wanted.tm_sec = local.second;
    // -1 leaves it to the C library to decide whether summer time applies.
    wanted.tm_isdst = -1;
    std::tm normalised = wanted;
    const std::time_t when = std::mktime(&normalised);
    // -1 is also the last second before 1970, but CheckTimeStamp refuses years before 2000 anyway.
    if (when == static_cast<std::time_t>(-1)) {
        return Usage(Format(Tr("{1} cannot be placed in the computer's time zone; give its "
                               "zone, such as +04:00"),
                            what));
    }
    Result<TimeStamp> stamp = LocalTimeStamp(when);
    // mktime moves a skipped time to a real one, such as 02:30 to 03:30, so changed fields reveal
    // it.
    if (stamp && (stamp.value().hour != local.hour || stamp.value().minute != local.minute ||
                  stamp.value().day != local.day)) {
        return Usage(Format(Tr("{1} does not exist in the computer's time zone (the clocks skip "
                               "it); give its zone, such as +04:00"),
                            what));
    }
    return stamp;
}

}  // namespace pelmora
