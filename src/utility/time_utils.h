#pragma once
// Unix timestamps (seconds or milliseconds since 1970-01-01 00:00:00 UTC), the game's clock
// callback, calendar-day comparisons and English ordinals. Every operation is static.
//
// Two replaceable sources feed it, so tests can fake time:
// - `SystemClock`: the system's UTC clock that `GetNow()` and `GetNowWithAnticheat()` read
//   (the engine's clock source unless replaced);
// - `CurrentGetTimeMethod`: the game's clock callback (`GetNow` unless replaced) that `UtcNow()`,
//   `Now()` and every timestamp read.
//
// The `type` argument of the timestamp forms selects milliseconds when it is exactly "ms";
// anything else, "s" included, selects seconds. Doubles become integers by rounding to the
// nearest integer, halves to even. A millisecond count since 1970 does not fit 32 bits, so
// `GetTimestamp("ms")` and `GetServerTimestamp("ms")` throw std::overflow_error: take
// milliseconds with `GetTimestampDouble` or `GetServerTimestampLong`.

#include "utility/date_time.h"

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace Utility {

using GetTimeMethod = std::function<DateTime()>;

class TimeUtils {
public:
    // Origin of every timestamp: 1970-01-01 00:00:00 UTC.
    static constexpr DateTime Epoch = DateTime::UnixEpoch();
    // Added by the server-timestamp forms. Nothing in the game changes it.
    static TimeSpan ServerDeltaTime;
    // The game's clock. An empty function means "no callback": the system UTC time is used.
    static GetTimeMethod CurrentGetTimeMethod;
    // Seconds added to every timestamp (times 1000 for milliseconds). Nothing in the game changes it.
    static std::int32_t DeltaTime;
    // Microseconds since 1970-01-01 UTC from the system clock. Empty means the engine's clock
    // source (Engine::Time::UtcNowMilliseconds), which is the wall clock unless replaced.
    static std::function<std::int64_t()> SystemClock;

    // The system clock's current UTC time; the default clock callback.
    static DateTime GetNow();
    // The clock callback's value converted to UTC; the system UTC time when no callback is set.
    static DateTime UtcNow();
    // The clock callback's value converted to local time; GetNow() (UTC) when no callback is set.
    static DateTime Now();
    // The system clock's current local time.
    static DateTime GetNowWithAnticheat();

    // Now (UTC) since Epoch, in milliseconds for "ms", otherwise seconds, plus DeltaTime.
    // Throws std::overflow_error when the result does not fit 32 bits (always so for "ms").
    static std::int32_t GetTimestamp(std::string_view type);
    // Seconds from Epoch to `date` converted to UTC, plus DeltaTime. Throws std::overflow_error.
    static std::int32_t GetTimestamp(const DateTime& date);
    // As GetTimestamp(type), unrounded.
    static double GetTimestampDouble(std::string_view type);
    // As GetTimestamp(type), measured from now (UTC) + ServerDeltaTime.
    static std::int32_t GetServerTimestamp(std::string_view type);
    static std::int64_t GetServerTimestampLong(std::string_view type);

    // Epoch + `timestamp` seconds, converted to local time.
    static DateTime GetDateTime(std::int32_t timestamp);
    // Epoch + `timestamp` seconds, left in UTC. Throws std::out_of_range beyond years 1..9999.
    static DateTime GetDateTime(double timestamp);
    // Epoch + `timestamp` seconds, in UTC.
    static DateTime GetDateTimeUTC(std::int32_t timestamp);
    // Seconds from `timestamp` to now (UTC), DeltaTime included.
    static float GetDelta(double timestamp);

    // Both converted to local time: same year and same day of the year.
    static bool IsSameDayLocal(const DateTime& date0, const DateTime& date1);
    static bool IsSameDayLocal(std::int32_t timestamp, const DateTime& date1);
    // Both converted to UTC: same year and same day of the year.
    static bool IsSameDayUTC(const DateTime& date0, const DateTime& date1);
    static bool IsSameDayUTC(std::int32_t timestamp, const DateTime& date1);

    // `time` without its hours, minutes and whole seconds; the fraction of a second remains.
    static DateTime ClearTime(const DateTime& time);
    // 1 -> "1st", 2 -> "2nd", 3 -> "3rd", 11 -> "11th", 21 -> "21st", 0 -> "0th".
    static std::string OrdinalNumber(int num);

private:
    static bool IsMilliseconds(std::string_view type) { return type == "ms"; }
    static double Since(const DateTime& utc, std::string_view type);
    static std::int64_t DeltaFor(std::string_view type);
};

}  // namespace Utility
