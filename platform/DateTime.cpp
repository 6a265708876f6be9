/*
 * Converts between calendar fields and a day count from 1899-12-30 by way of a proleptic Gregorian
 * day number counted from 1970-01-01. DaysFromCivil and CivilFromDays map dates to and from that
 * number, and kEpochOffset shifts it to the 1899 base. FromFields validates before converting,
 * ToFields rounds to the nearest second and carries a rounded-up midnight into the next day, and
 * Format expands a few % codes from those fields.
 */
#include "platform/DateTime.h"

#include <cmath>
#include <ctime>

namespace platform {

namespace {

constexpr int64_t kSecondsPerDay = 86400;
// Days from 0000-03-01 based civil count to 1899-12-30.
constexpr int64_t DaysFromCivil(int64_t y, int64_t m, int64_t d) {
    // Years are counted from March, so January and February belong to the previous year and the
    // leap day falls at the end of the counted year.
    y -= m <= 2 ? 1 : 0;
    // era is the 400-year cycle; subtracting 399 makes the division round toward minus infinity
    // for negative years.
    const int64_t era = (y >= 0 ? y : y - 399) / 400;
    const int64_t yoe = y - era * 400;
    // Day of the March-based year, with March as month 0: (153*mp+2)/5 gives the days before month
    // mp, e.g. for May, mp 2 gives (306+2)/5 = 61 = 31+30.
    const int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe - 719468;  // days since 1970-01-01
}

// The day number of 1899-12-30 counted from 1970-01-01 is -25569; subtracting it makes the base
// date day 0.
constexpr int64_t kEpochOffset = DaysFromCivil(1899, 12, 30);

constexpr void CivilFromDays(int64_t z, int& y, int& m, int& d) {
    z += 719468;
    const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const int64_t doe = z - era * 146097;
    const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const int64_t mp = (5 * doy + 2) / 153;
    d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    y = static_cast<int>(yoe + era * 400 + (m <= 2 ? 1 : 0));
}

bool IsLeap(int y) {
    return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
}

int DaysInMonth(int y, int m) {
    static constexpr int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return m == 2 && IsLeap(y) ? 29 : kDays[m - 1];
}

void Append2(std::string& out, int v) {
    out += static_cast<char>('0' + (v / 10) % 10);
    out += static_cast<char>('0' + v % 10);
}

}  // namespace

DateTime DateTime::FromFields(const DateFields& f) {
    // Short-circuit order matters: the month is checked against 1..12 before DaysInMonth indexes
    // its table with it.
    if (f.year < 100 || f.year > 9999 || f.month < 1 || f.month > 12 || f.day < 1 ||
        f.day > DaysInMonth(f.year, f.month) || f.hour < 0 || f.hour > 23 || f.minute < 0 ||
        f.minute > 59 || f.second < 0 || f.second > 59) {
        return MakeInvalid();
    }
    const int64_t days = DaysFromCivil(f.year, f.month, f.day) - kEpochOffset;
    const double time = (f.hour * 3600 + f.minute * 60 + f.second) / double(kSecondsPerDay);
    // Before the epoch the day count is negative but the time still adds on
    // as a positive fraction, so -1.25 is 1899-12-29 06:00.
    const double value = days >= 0 ? days + time : days - time;
    return DateTime(value, Valid);
}

bool DateTime::ToFields(DateFields& out) const {
    // NaN and infinities are refused before trunc and llround, as is any count outside the fixed
    // range.
    if (status_ != Valid || !std::isfinite(days_) || days_ < -657434.0 || days_ >= 2958466.0) {
        return false;
    }
    double whole = std::trunc(days_);
    double fraction = std::fabs(days_ - whole);
    // Example: a fraction of 0.5 gives 43200 s, 12:00:00; a fraction within half a second of 1
    // rounds to 86400 and is carried below.
    auto seconds = static_cast<int64_t>(std::llround(fraction * kSecondsPerDay));
    if (seconds >= kSecondsPerDay) {
        // Rounded up to midnight: the next calendar day, which is one day
        // later whether the count is positive or negative (-1.99999 is
        // 1899-12-29 23:59:59.9, so it becomes day 0).
        seconds -= kSecondsPerDay;
        whole += 1;
    }
    // For -1.25, whole is -1 and the fraction is 0.25, giving 1899-12-29 06:00:00.
    CivilFromDays(static_cast<int64_t>(whole) + kEpochOffset, out.year, out.month, out.day);
    out.hour = static_cast<int>(seconds / 3600);
    out.minute = static_cast<int>(seconds / 60 % 60);
    out.second = static_cast<int>(seconds % 60);
    return true;
}

std::string DateTime::Format(const char* pattern) const {
    DateFields f;
    if (!ToFields(f)) {
        return {};
    }
    std::string out;
    for (const char* p = pattern; *p != '\0'; ++p) {
        // A lone % at the end of the pattern is copied as it is.
        if (*p != '%' || p[1] == '\0') {
            out += *p;
            continue;
        }
        switch (*++p) {
            case 'Y':
                out += std::to_string(f.year);
                break;
            case 'y':
                Append2(out, f.year % 100);
                break;
            case 'm':
                Append2(out, f.month);
                break;
            case 'd':
                Append2(out, f.day);
                break;
            case 'H':
                Append2(out, f.hour);
                break;
            case 'M':
                Append2(out, f.minute);
                break;
            case 'S':
                Append2(out, f.second);
                break;
            case '%':
                out += '%';
                break;
            // Unknown codes are kept verbatim, e.g. %Q stays %Q.
            default:
                out += '%';
                out += *p;
                break;
        }
    }
    return out;
}

DateTime DateTime::Now() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    // localtime_r fills this caller-owned tm, so concurrent calls do not share localtime's static
    // buffer.
    localtime_r(&now, &local);
    return FromFields({local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour,
                       local.tm_min, local.tm_sec < 60 ? local.tm_sec : 59});
}

}  // namespace platform
