#pragma once
// A calendar date and time of day with a kind (UTC, local or unspecified), to microsecond
// precision, for years 1 to 9999.
//
// The value is the wall-clock reading in its own kind: a Local value of 12:00 means noon on the
// device's clock. Conversions between kinds use the process time zone (the TZ environment
// variable; call tzset() after changing it). As in most date-time libraries, converting an
// Unspecified value to local time treats it as UTC, and converting it to UTC treats it as local.
// Comparisons and differences look at the wall-clock readings only, not at the kinds.

#include <chrono>
#include <cstdint>
#include <iosfwd>
#include <string>

namespace Utility {

// A length of time, signed, in microseconds.
using TimeSpan = std::chrono::microseconds;

enum class DateTimeKind { Unspecified, Utc, Local };

class DateTime {
public:
    // 1970-01-01 00:00:00, Unspecified.
    constexpr DateTime() = default;
    // Throws std::out_of_range for fields outside their ranges (month 1..12, day within the
    // month, hour 0..23, minute and second 0..59, millisecond 0..999, year 1..9999).
    DateTime(int year, int month, int day, int hour = 0, int minute = 0, int second = 0, int millisecond = 0,
        DateTimeKind kind = DateTimeKind::Unspecified);

    // The reading `microseconds` after 1970-01-01 00:00:00 on the clock of `kind`.
    // Throws std::out_of_range outside years 1..9999.
    static DateTime FromUnixMicroseconds(std::int64_t microseconds, DateTimeKind kind);
    static constexpr DateTime UnixEpoch() { return DateTime(0, DateTimeKind::Utc); }

    // Microseconds from 1970-01-01 00:00:00 to this reading, on its own clock.
    constexpr std::int64_t UnixMicroseconds() const { return _micros; }
    constexpr DateTimeKind Kind() const { return _kind; }

    int Year() const;
    int Month() const;      // 1..12
    int Day() const;        // 1..31
    int DayOfYear() const;  // 1..366
    int DayOfWeek() const;  // 0 = Sunday
    int Hour() const;
    int Minute() const;
    int Second() const;
    int Millisecond() const;
    int Microsecond() const;  // 0..999999, within the second
    TimeSpan TimeOfDay() const;
    DateTime Date() const;  // midnight of the same day, same kind

    DateTime ToUniversalTime() const;
    DateTime ToLocalTime() const;
    DateTime WithKind(DateTimeKind kind) const { return DateTime(_micros, kind); }

    // Adds a (fractional) number of seconds, rounded to the microsecond, halves to even.
    // Throws std::out_of_range when the result leaves years 1..9999.
    DateTime AddSeconds(double seconds) const;
    DateTime operator+(TimeSpan span) const;
    DateTime operator-(TimeSpan span) const;
    TimeSpan operator-(const DateTime& other) const { return TimeSpan(_micros - other._micros); }

    constexpr bool operator==(const DateTime& other) const { return _micros == other._micros; }
    constexpr auto operator<=>(const DateTime& other) const { return _micros <=> other._micros; }

    // "2024-03-10 02:30:00.250000 UTC" (or "Local", "Unspecified").
    std::string ToString() const;

private:
    constexpr DateTime(std::int64_t micros, DateTimeKind kind)
        : _micros(micros)
        , _kind(kind)
    {
    }

    std::int64_t _micros = 0;
    DateTimeKind _kind = DateTimeKind::Unspecified;
};

// Seconds that local time is ahead of UTC at the given UTC moment, in the process time zone.
std::int32_t LocalOffsetSeconds(std::int64_t utcSeconds);

// For test messages.
void PrintTo(const DateTime& value, std::ostream* out);

}  // namespace Utility
