/*
 * Turns a replaceable clock into timestamps, dates and day comparisons. A reading starts in
 * GetNow, normally passes through the CurrentGetTimeMethod callback to UtcNow, and becomes a count
 * since Epoch in Since. The integer forms then round it and add DeltaFor, with the server forms
 * shifting the time by ServerDeltaTime before measuring. The clock sources and offsets are static,
 * so a change to one affects every later call that reads it.
 */
#include "utility/time_utils.h"

#include "utility/convert.h"

#include "engine/time.h"

namespace Utility {

TimeSpan TimeUtils::ServerDeltaTime{0};
GetTimeMethod TimeUtils::CurrentGetTimeMethod = &TimeUtils::GetNow;
std::int32_t TimeUtils::DeltaTime = 0;
std::function<std::int64_t()> TimeUtils::SystemClock;

DateTime TimeUtils::GetNow()
{
    // The engine's clock source is the default, so a game running on a fake engine clock
    // stamps with that clock too.
    std::int64_t micros = SystemClock ? SystemClock() : Engine::Time::UtcNowMilliseconds() * 1000;
    return DateTime::FromUnixMicroseconds(micros, DateTimeKind::Utc);
}

DateTime TimeUtils::UtcNow() { return CurrentGetTimeMethod ? CurrentGetTimeMethod().ToUniversalTime() : GetNow(); }

DateTime TimeUtils::Now() { return CurrentGetTimeMethod ? CurrentGetTimeMethod().ToLocalTime() : GetNow(); }

// Bypasses CurrentGetTimeMethod, so replacing the callback does not change this result.
DateTime TimeUtils::GetNowWithAnticheat() { return GetNow().ToLocalTime(); }

double TimeUtils::Since(const DateTime& utc, std::string_view type)
{
    // The span counts microseconds: 1,500,000 gives 1500 for "ms" and 1.5 for seconds.
    double micros = static_cast<double>((utc - Epoch).count());
    return IsMilliseconds(type) ? micros / 1000.0 : micros / 1'000'000.0;
}

std::int64_t TimeUtils::DeltaFor(std::string_view type)
{
    // Widened before multiplying: an offset of 3,000,000 seconds is 3,000,000,000 ms, beyond 32
    // bits.
    return IsMilliseconds(type) ? static_cast<std::int64_t>(DeltaTime) * 1000 : DeltaTime;
}

std::int32_t TimeUtils::GetTimestamp(std::string_view type)
{
    // The measured value must fit on its own before the offset is added, as a 32-bit
    // conversion followed by an addition would.
    std::int64_t measured = Convert::ToInt32(Since(UtcNow(), type));
    // The sum is made in 64 bits and checked again, so 2,147,483,647 plus an offset of 1 throws
    // instead of wrapping.
    return Convert::ToInt32(measured + DeltaFor(type));
}

std::int32_t TimeUtils::GetTimestamp(const DateTime& date)
{
    std::int64_t measured = Convert::ToInt32(Since(date.ToUniversalTime(), "s"));
    return Convert::ToInt32(measured + DeltaTime);
}

double TimeUtils::GetTimestampDouble(std::string_view type)
{
    return Since(UtcNow(), type) + static_cast<double>(DeltaFor(type));
}

std::int32_t TimeUtils::GetServerTimestamp(std::string_view type)
{
    std::int64_t measured = Convert::ToInt32(Since(UtcNow() + ServerDeltaTime, type));
    return Convert::ToInt32(measured + DeltaFor(type));
}

std::int64_t TimeUtils::GetServerTimestampLong(std::string_view type)
{
    // A 64-bit count of milliseconds or seconds since 1970 cannot overflow when the offset is added.
    return Convert::ToInt64(Since(UtcNow() + ServerDeltaTime, type)) + DeltaFor(type);
}

DateTime TimeUtils::GetDateTime(std::int32_t timestamp) { return GetDateTimeUTC(timestamp).ToLocalTime(); }

DateTime TimeUtils::GetDateTime(double timestamp) { return Epoch.AddSeconds(timestamp); }

DateTime TimeUtils::GetDateTimeUTC(std::int32_t timestamp) { return Epoch + std::chrono::seconds(timestamp); }

// Subtracts in double and narrows last, since a float near 1.7 billion can only step by 128
// seconds.
float TimeUtils::GetDelta(double timestamp) { return static_cast<float>(Since(UtcNow(), "s") - timestamp + DeltaTime); }

bool TimeUtils::IsSameDayLocal(const DateTime& date0, const DateTime& date1)
{
    DateTime a = date0.ToLocalTime();
    DateTime b = date1.ToLocalTime();
    // The year is needed too: day 60 is 1 March in 2023 but 29 February in 2024.
    return a.DayOfYear() == b.DayOfYear() && a.Year() == b.Year();
}

bool TimeUtils::IsSameDayLocal(std::int32_t timestamp, const DateTime& date1)
{
    return IsSameDayLocal(GetDateTime(timestamp), date1);
}

bool TimeUtils::IsSameDayUTC(const DateTime& date0, const DateTime& date1)
{
    DateTime a = date0.ToUniversalTime();
    DateTime b = date1.ToUniversalTime();
    return a.DayOfYear() == b.DayOfYear() && a.Year() == b.Year();
}

bool TimeUtils::IsSameDayUTC(std::int32_t timestamp, const DateTime& date1)
{
    return IsSameDayUTC(GetDateTimeUTC(timestamp), date1);
}

DateTime TimeUtils::ClearTime(const DateTime& time)
{
    TimeSpan wholeSeconds = std::chrono::duration_cast<std::chrono::seconds>(time.TimeOfDay());
    // The cast drops the fraction, so 13:45:10.250 loses 13:45:10 and keeps 0.250 s.
    return time - wholeSeconds;
}

std::string TimeUtils::OrdinalNumber(int num)
{
    const char* suffix = "th";
    // Tests the tens digit: 112 has 1 there and stays "th", while 121 has 2 and goes on to "st".
    if (num / 10 % 10 != 1) {
        switch (num % 10) {
        case 1:
            suffix = "st";
            break;
        case 2:
            suffix = "nd";
            break;
        case 3:
            suffix = "rd";
            break;
        default:
            break;
        }
    }
    return std::to_string(num) + suffix;
}

}  // namespace Utility
