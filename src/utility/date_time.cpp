/*
 * Implements a date and time as one signed count of microseconds from 1970-01-01 plus a kind that
 * says how to read it. The calendar and clock fields are computed from the count on each call,
 * split into day and time of day by a division that rounds down, so moments before 1970 work too.
 * Arithmetic and conversions pass their result through CheckedMicros, which keeps it within years
 * 1 to 9999. Local values hold the wall reading, so changing the kind shifts the count by the
 * zone's offset.
 */
#include "utility/date_time.h"

#include "utility/convert.h"

#include <fmt/format.h>

#include <cmath>
#include <ctime>
#include <ostream>
#include <stdexcept>

namespace Utility {

namespace {

using namespace std::chrono;

constexpr std::int64_t MICROS_PER_SECOND = 1'000'000;
constexpr std::int64_t MICROS_PER_DAY = 86'400 * MICROS_PER_SECOND;
// 0001-01-01 and 10000-01-01, in days from 1970-01-01.
constexpr std::int64_t MIN_DAY = -719'162;
constexpr std::int64_t END_DAY = 2'932'897;
constexpr std::int64_t MIN_MICROS = MIN_DAY * MICROS_PER_DAY;
// END_DAY is the first day out of range, so the maximum is the last microsecond of 9999-12-31.
constexpr std::int64_t MAX_MICROS = END_DAY * MICROS_PER_DAY - 1;

// Built-in division truncates toward zero, which would put the microsecond before 1970 on day 0.
// Here a remainder with differing signs lowers the quotient: -7 by 2 gives -3, then -4.
std::int64_t FloorDiv(std::int64_t a, std::int64_t b)
{
    std::int64_t q = a / b;
    return (a % b != 0 && ((a < 0) != (b < 0))) ? q - 1 : q;
}

std::int64_t CheckedMicros(std::int64_t micros)
{
    if (micros < MIN_MICROS || micros > MAX_MICROS) throw std::out_of_range("DateTime: outside years 1 to 9999");
    return micros;
}

year_month_day Calendar(std::int64_t micros)
{
    return year_month_day{sys_days{days{FloorDiv(micros, MICROS_PER_DAY)}}};
}

// Never negative: for -1 the day is -1, leaving 86,399,999,999, which is 23:59:59.999999.
std::int64_t MicrosOfDay(std::int64_t micros) { return micros - FloorDiv(micros, MICROS_PER_DAY) * MICROS_PER_DAY; }

const char* KindName(DateTimeKind kind)
{
    switch (kind) {
    case DateTimeKind::Utc:
        return "UTC";
    case DateTimeKind::Local:
        return "Local";
    case DateTimeKind::Unspecified:
        break;
    }
    return "Unspecified";
}

}  // namespace

// Reads the local wall clock for the moment as if it were UTC and subtracts the moment itself. Two
// hours ahead of UTC gives 7200; a failed conversion counts as no offset.
std::int32_t LocalOffsetSeconds(std::int64_t utcSeconds)
{
    std::time_t t = static_cast<std::time_t>(utcSeconds);
    std::tm local{};
    if (localtime_r(&t, &local) == nullptr) return 0;
    return static_cast<std::int32_t>(static_cast<std::int64_t>(timegm(&local)) - utcSeconds);
}

DateTime::DateTime(int year, int month, int day, int hour, int minute, int second, int millisecond, DateTimeKind kind)
    : _kind(kind)
{
    year_month_day date{std::chrono::year{year}, std::chrono::month{static_cast<unsigned>(month)},
        std::chrono::day{static_cast<unsigned>(day)}};
    // ok() rejects dates that pass the plain ranges, such as 29 February 2023.
    if (year < 1 || year > 9999 || month < 1 || month > 12 || day < 1 || !date.ok())
        throw std::out_of_range("DateTime: invalid date");
    if (hour < 0 || hour > 23 || minute < 0 || minute > 59 || second < 0 || second > 59 || millisecond < 0
        || millisecond > 999)
        throw std::out_of_range("DateTime: invalid time of day");
    std::int64_t dayNumber = sys_days{date}.time_since_epoch().count();
    // The LL factors keep the sums in 64 bits. 1970-01-02 00:00:01.500 gives 86,400,000,000 +
    // 1,000,000 + 500,000 = 86,401,500,000.
    _micros = dayNumber * MICROS_PER_DAY + ((hour * 60LL + minute) * 60LL + second) * MICROS_PER_SECOND
        + millisecond * 1000LL;
}

DateTime DateTime::FromUnixMicroseconds(std::int64_t microseconds, DateTimeKind kind)
{
    return DateTime(CheckedMicros(microseconds), kind);
}

int DateTime::Year() const { return static_cast<int>(Calendar(_micros).year()); }
int DateTime::Month() const { return static_cast<int>(static_cast<unsigned>(Calendar(_micros).month())); }
int DateTime::Day() const { return static_cast<int>(static_cast<unsigned>(Calendar(_micros).day())); }

int DateTime::DayOfYear() const
{
    year_month_day date = Calendar(_micros);
    sys_days first{date.year() / January / 1};
    return static_cast<int>((sys_days{date} - first).count()) + 1;
}

int DateTime::DayOfWeek() const
{
    // Sunday is 0 and Saturday 6; 1970-01-01 gives 4, a Thursday.
    return static_cast<int>(weekday{sys_days{days{FloorDiv(_micros, MICROS_PER_DAY)}}}.c_encoding());
}

int DateTime::Hour() const { return static_cast<int>(MicrosOfDay(_micros) / (3600 * MICROS_PER_SECOND)); }
int DateTime::Minute() const { return static_cast<int>(MicrosOfDay(_micros) / (60 * MICROS_PER_SECOND) % 60); }
int DateTime::Second() const { return static_cast<int>(MicrosOfDay(_micros) / MICROS_PER_SECOND % 60); }
int DateTime::Millisecond() const { return Microsecond() / 1000; }
// The whole part below the second, 0 to 999,999, milliseconds included: at .123456 this is 123456
// and Millisecond is 123.
int DateTime::Microsecond() const { return static_cast<int>(MicrosOfDay(_micros) % MICROS_PER_SECOND); }
TimeSpan DateTime::TimeOfDay() const { return TimeSpan(MicrosOfDay(_micros)); }
DateTime DateTime::Date() const { return DateTime(_micros - MicrosOfDay(_micros), _kind); }

// An Unspecified value is taken as local time here, whereas ToLocalTime takes it as UTC.
DateTime DateTime::ToUniversalTime() const
{
    if (_kind == DateTimeKind::Utc) return *this;
    // The offset depends on the UTC moment we are looking for: guess it from the wall reading,
    // then correct it once. Around a daylight-saving change this settles on one of the two
    // candidate moments, which is all a wall reading inside the change can mean.
    std::int64_t wallSeconds = FloorDiv(_micros, MICROS_PER_SECOND);
    std::int32_t guess = LocalOffsetSeconds(wallSeconds);
    // For 12:00 in a zone two hours ahead, the guess is 7200, the offset is looked up again at
    // 10:00 UTC, and the result is 10:00 UTC.
    std::int32_t offset = LocalOffsetSeconds(wallSeconds - guess);
    return DateTime(CheckedMicros(_micros - offset * MICROS_PER_SECOND), DateTimeKind::Utc);
}

DateTime DateTime::ToLocalTime() const
{
    if (_kind == DateTimeKind::Local) return *this;
    std::int32_t offset = LocalOffsetSeconds(FloorDiv(_micros, MICROS_PER_SECOND));
    return DateTime(CheckedMicros(_micros + offset * MICROS_PER_SECOND), DateTimeKind::Local);
}

DateTime DateTime::AddSeconds(double seconds) const
{
    double micros = Convert::RoundHalfToEven(seconds * static_cast<double>(MICROS_PER_SECOND));
    // Anything beyond the representable span is out of range whatever the start.
    constexpr double SPAN = static_cast<double>(MAX_MICROS - MIN_MICROS);
    // Written so that NaN fails too. The check must precede the cast, which is undefined for NaN
    // or a value too large for 64 bits; within the span the addition cannot overflow either.
    if (!(micros >= -SPAN && micros <= SPAN)) throw std::out_of_range("DateTime: outside years 1 to 9999");
    return DateTime(CheckedMicros(_micros + static_cast<std::int64_t>(micros)), _kind);
}

DateTime DateTime::operator+(TimeSpan span) const
{
    // Bounding the span first keeps the addition from overflowing before CheckedMicros can judge
    // the sum.
    if (span.count() > MAX_MICROS - MIN_MICROS || span.count() < MIN_MICROS - MAX_MICROS)
        throw std::out_of_range("DateTime: outside years 1 to 9999");
    return DateTime(CheckedMicros(_micros + span.count()), _kind);
}

DateTime DateTime::operator-(TimeSpan span) const
{
    // The most negative count has no positive counterpart, so this limit is checked before
    // negating. Spans too large the other way are caught by operator+.
    if (span.count() < -(MAX_MICROS - MIN_MICROS)) throw std::out_of_range("DateTime: outside years 1 to 9999");
    return *this + TimeSpan(-span.count());
}

std::string DateTime::ToString() const
{
    return fmt::format("{:04}-{:02}-{:02} {:02}:{:02}:{:02}.{:06} {}", Year(), Month(), Day(), Hour(), Minute(),
        Second(), Microsecond(), KindName(_kind));
}

void PrintTo(const DateTime& value, std::ostream* out) { *out << value.ToString(); }

}  // namespace Utility
