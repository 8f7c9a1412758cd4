/*
 * Checks the conversions between clocks, dates and timestamps, the same-day questions and the
 * ordinal suffixes. TimeUtils keeps its clock callback, system clock and two offsets in static
 * members, so the tests share them; the fixture starts in UTC and its destructor restores the
 * defaults. A timestamp starts as a reading from the callback, is taken to UTC, and gets the
 * offsets before it is returned as an integer or a double. Tests that depend on local time open a
 * zone scope first, then fix a clock and compare against moments worked out by hand.
 */
#include "utility/time_utils.h"

#include "utility/time_zone_scope.h"

#include "engine/time.h"

#include <gtest/gtest.h>

#include <climits>
#include <memory>
#include <stdexcept>

using Utility::DateTime;
using Utility::DateTimeKind;
using Utility::TimeUtils;

namespace {

constexpr auto U = DateTimeKind::Utc;
constexpr auto L = DateTimeKind::Local;

// Every test starts from the default clocks and offsets and in UTC, and puts them back.
class TimeUtilsTest : public ::testing::Test {
public:
    // Runs after a failed assertion too, so a fixed clock or an offset can't leak into the next
    // test. A new static setting in TimeUtils needs a line here as well.
    ~TimeUtilsTest() override
    {
        TimeUtils::CurrentGetTimeMethod = &TimeUtils::GetNow;
        // An empty function makes GetNow fall back to the engine clock.
        TimeUtils::SystemClock = {};
        TimeUtils::DeltaTime = 0;
        TimeUtils::ServerDeltaTime = Utility::TimeSpan::zero();
    }

protected:
    // Zones are written as POSIX TZ strings, where the number is the hours to add to local time to
    // reach UTC. Places east of Greenwich therefore carry a minus: "JST-9" is nine hours ahead of
    // UTC.
    TimeUtilsTest()
        : _zone("UTC0")
    {
    }

    // The game clock returns `value` from now on.
    static void FixClock(DateTime value)
    {
        // Captured by copy, because the callback outlives this function's parameter.
        TimeUtils::CurrentGetTimeMethod = [value] { return value; };
    }
    // The game clock stands `seconds` after 1970 UTC.
    static void FixClockAt(double seconds) { FixClock(TimeUtils::Epoch.AddSeconds(seconds)); }

private:
    // A zone scope opened inside a test is destroyed before this member, so the scopes unwind in
    // reverse order.
    TestSupport::TimeZoneScope _zone;
};

TEST_F(TimeUtilsTest, EpochIsTheStartOf1970InUtc)
{
    EXPECT_EQ(TimeUtils::Epoch, DateTime(1970, 1, 1, 0, 0, 0, 0, U));
    EXPECT_EQ(TimeUtils::Epoch.Kind(), U);
}

TEST_F(TimeUtilsTest, GetNowReadsTheSystemClockInUtc)
{
    // The system clock counts microseconds since 1970, so this is 1,700,000,000.25 seconds.
    TimeUtils::SystemClock = [] { return std::int64_t{1'700'000'000'250'000}; };
    DateTime now = TimeUtils::GetNow();
    EXPECT_EQ(now.Kind(), U);
    EXPECT_EQ(now, TimeUtils::Epoch.AddSeconds(1'700'000'000.25));
}

TEST_F(TimeUtilsTest, TheDefaultCallbackIsTheSystemClock)
{
    // One day in microseconds. The callback is left alone here, so the reading has to travel from
    // this clock through GetNow to UtcNow.
    TimeUtils::SystemClock = [] { return std::int64_t{86'400'000'000}; };
    EXPECT_EQ(TimeUtils::UtcNow(), DateTime(1970, 1, 2, 0, 0, 0, 0, U));
    EXPECT_EQ(TimeUtils::GetTimestamp("s"), 86'400);
}

TEST_F(TimeUtilsTest, WithoutAnInjectedClockTheEngineClockIsRead)
{
    // This clock starts from milliseconds, here midnight on 1 January 2026, but Advance takes
    // seconds: 2.5 gives 00:00:02.500.
    auto clock = std::make_shared<Engine::ManualClock>(1'767'225'600'000);
    Engine::Time::SetSource(clock);
    clock->Advance(2.5);
    DateTime now = TimeUtils::GetNow();
    // The fixture's destructor doesn't touch the engine's time source, so it is put back here,
    // before the check.
    Engine::Time::SetSource(std::make_shared<Engine::SystemClock>());
    EXPECT_EQ(now, DateTime(2026, 1, 1, 0, 0, 2, 500, U));
}

TEST_F(TimeUtilsTest, TheRealSystemClockIsUsedWhenNoneIsInjected)
{
    // Any moment after this code was written will do.
    EXPECT_GT(TimeUtils::GetNow(), DateTime(2024, 1, 1, 0, 0, 0, 0, U));
}

TEST_F(TimeUtilsTest, WithoutACallbackNowAndUtcNowAreTheSystemUtcTime)
{
    // In a zone away from UTC a wrong conversion would show up as 09:00 instead of midnight.
    TestSupport::TimeZoneScope zone("JST-9");
    TimeUtils::SystemClock = [] { return std::int64_t{0}; };
    TimeUtils::CurrentGetTimeMethod = nullptr;
    EXPECT_EQ(TimeUtils::UtcNow(), TimeUtils::Epoch);
    // Left unconverted: still UTC.
    EXPECT_EQ(TimeUtils::Now(), TimeUtils::Epoch);
    EXPECT_EQ(TimeUtils::Now().Kind(), U);
}

TEST_F(TimeUtilsTest, ACallbackReturningLocalTimeIsConvertedToUtc)
{
    TestSupport::TimeZoneScope zone("JST-9");
    // 09:00 in Tokyo is midnight UTC, which is 1,704,067,200 seconds after 1970.
    FixClock(DateTime(2024, 1, 1, 9, 0, 0, 0, L));
    EXPECT_EQ(TimeUtils::UtcNow(), DateTime(2024, 1, 1, 0, 0, 0, 0, U));
    EXPECT_EQ(TimeUtils::Now(), DateTime(2024, 1, 1, 9, 0, 0, 0, L));
    // Every timestamp follows the callback.
    EXPECT_EQ(TimeUtils::GetTimestamp("s"), 1'704'067'200);
    EXPECT_DOUBLE_EQ(TimeUtils::GetTimestampDouble("ms"), 1'704'067'200'000.0);
    EXPECT_EQ(TimeUtils::GetServerTimestampLong("ms"), 1'704'067'200'000);
}

TEST_F(TimeUtilsTest, NowConvertsAUtcCallbackToLocalTime)
{
    TestSupport::TimeZoneScope zone("EST5EDT,M3.2.0,M11.1.0");
    FixClock(DateTime(2024, 1, 1, 12, 0, 0, 0, U));
    // Winter time in New York is five hours behind UTC, so noon becomes 07:00.
    EXPECT_EQ(TimeUtils::Now(), DateTime(2024, 1, 1, 7, 0, 0, 0, L));
}

TEST_F(TimeUtilsTest, GetNowWithAnticheatIsTheSystemLocalTime)
{
    TestSupport::TimeZoneScope zone("JST-9");
    TimeUtils::SystemClock = [] { return std::int64_t{0}; };
    FixClock(DateTime(2030, 1, 1, 0, 0, 0, 0, U));  // not consulted
    // Zero on the system clock is midnight UTC, or 09:00 in this zone; an answer in 2030 would
    // mean the callback had been read.
    EXPECT_EQ(TimeUtils::GetNowWithAnticheat(), DateTime(1970, 1, 1, 9, 0, 0, 0, L));
}

struct RoundingCase {
    double seconds;
    std::int32_t expected;
};

// TimeUtilsTest already derives from Test, so the parameter comes in through WithParamInterface;
// TestWithParam would add a second Test base.
class TimestampRoundingTest : public TimeUtilsTest, public ::testing::WithParamInterface<RoundingCase> { };

TEST_P(TimestampRoundingTest, SecondsRoundToTheNearestWithHalvesToEven)
{
    FixClockAt(GetParam().seconds);
    EXPECT_EQ(TimeUtils::GetTimestamp("s"), GetParam().expected);
    EXPECT_EQ(TimeUtils::GetServerTimestamp("s"), GetParam().expected);
    EXPECT_EQ(TimeUtils::GetServerTimestampLong("s"), GetParam().expected);
}

// A half goes to the even neighbour: 0.5 gives 0 and 1.5 gives 2, and the same holds below zero,
// where -1.5 gives -2. The rows a microsecond either side of a half show that the fraction isn't
// lost on the way; a double near 1.7 billion still resolves about a quarter of a microsecond.
INSTANTIATE_TEST_SUITE_P(Table, TimestampRoundingTest,
    ::testing::Values(RoundingCase{1'700'000'000.5, 1'700'000'000}, RoundingCase{1'700'000'001.5, 1'700'000'002},
        RoundingCase{1'700'000'000.499999, 1'700'000'000}, RoundingCase{1'700'000'000.500001, 1'700'000'001},
        RoundingCase{1'700'000'000.75, 1'700'000'001}, RoundingCase{0.5, 0}, RoundingCase{1.5, 2},
        RoundingCase{-0.5, 0}, RoundingCase{-1.5, -2}));

TEST_F(TimeUtilsTest, TheTypeSelectsMillisecondsOnlyWhenItIsExactlyMs)
{
    FixClockAt(1.25);
    EXPECT_DOUBLE_EQ(TimeUtils::GetTimestampDouble("ms"), 1250.0);
    // The match is exact, including case and spaces, and whatever doesn't match is read as seconds
    // rather than refused.
    for (const char* type : {"s", "S", "MS", "Ms", "ms ", "", "seconds", "milliseconds"}) {
        EXPECT_DOUBLE_EQ(TimeUtils::GetTimestampDouble(type), 1.25) << '"' << type << '"';
        EXPECT_EQ(TimeUtils::GetTimestamp(type), 1) << '"' << type << '"';
    }
}

TEST_F(TimeUtilsTest, ThirtyTwoBitMillisecondsOverflowInsteadOfWrapping)
{
    // This moment is about 1.7 trillion milliseconds after 1970, far beyond the 2,147,483,647 that
    // 32 bits can hold.
    FixClock(DateTime(2024, 6, 1, 12, 0, 0, 0, U));
    EXPECT_THROW(TimeUtils::GetTimestamp("ms"), std::overflow_error);
    EXPECT_THROW(TimeUtils::GetServerTimestamp("ms"), std::overflow_error);
    // The wide and floating forms carry milliseconds.
    EXPECT_EQ(TimeUtils::GetServerTimestampLong("ms"), 1'717'243'200'000);
    EXPECT_DOUBLE_EQ(TimeUtils::GetTimestampDouble("ms"), 1'717'243'200'000.0);
}

TEST_F(TimeUtilsTest, MillisecondsFitThirtyTwoBitsForTheFirstWeeksOf1970)
{
    // The largest 32-bit value taken as milliseconds, a little under 25 days. One millisecond more
    // must throw.
    FixClockAt(2'147'483.647);
    EXPECT_EQ(TimeUtils::GetTimestamp("ms"), 2'147'483'647);
    FixClockAt(2'147'483.648);
    EXPECT_THROW(TimeUtils::GetTimestamp("ms"), std::overflow_error);
}

TEST_F(TimeUtilsTest, SecondsOverflowAfterJanuary2038)
{
    // Exactly 2,147,483,647 seconds after 1970, the last second that fits.
    FixClock(DateTime(2038, 1, 19, 3, 14, 7, 0, U));
    EXPECT_EQ(TimeUtils::GetTimestamp("s"), INT_MAX);
    EXPECT_EQ(TimeUtils::GetTimestamp(DateTime(2038, 1, 19, 3, 14, 7, 0, U)), INT_MAX);
    FixClock(DateTime(2038, 1, 19, 3, 14, 8, 0, U));
    EXPECT_THROW(TimeUtils::GetTimestamp("s"), std::overflow_error);
    EXPECT_EQ(TimeUtils::GetServerTimestampLong("s"), 2'147'483'648);
    // The form that takes a date has the same limit as the one that reads the clock.
    EXPECT_THROW(TimeUtils::GetTimestamp(DateTime(2038, 1, 19, 3, 14, 8, 0, U)), std::overflow_error);
}

TEST_F(TimeUtilsTest, DeltaTimeIsAddedToEveryTimestamp)
{
    FixClockAt(1000.0);
    // Counted in seconds whatever unit is asked for: 1000 + 10 gives 1010 for "s" and 1,010,000
    // for "ms".
    TimeUtils::DeltaTime = 10;
    EXPECT_EQ(TimeUtils::GetTimestamp("s"), 1010);
    EXPECT_EQ(TimeUtils::GetTimestamp("ms"), 1'010'000);
    EXPECT_DOUBLE_EQ(TimeUtils::GetTimestampDouble("s"), 1010.0);
    EXPECT_DOUBLE_EQ(TimeUtils::GetTimestampDouble("ms"), 1'010'000.0);
    EXPECT_EQ(TimeUtils::GetServerTimestamp("s"), 1010);
    EXPECT_EQ(TimeUtils::GetServerTimestampLong("ms"), 1'010'000);
    // The offset applies to a date passed in as well: 5 + 10 = 15.
    EXPECT_EQ(TimeUtils::GetTimestamp(TimeUtils::Epoch.AddSeconds(5)), 15);
    // The present side of the difference includes the offset: 1010 - 990 = 20.
    EXPECT_FLOAT_EQ(TimeUtils::GetDelta(990.0), 20.0f);
}

TEST_F(TimeUtilsTest, DeltaTimeCannotPushAStampPastThirtyTwoBits)
{
    FixClock(DateTime(2038, 1, 19, 3, 14, 7, 0, U));
    // The clock alone still fits, so the range has to be checked after the offset is added.
    TimeUtils::DeltaTime = 1;
    EXPECT_THROW(TimeUtils::GetTimestamp("s"), std::overflow_error);
}

TEST_F(TimeUtilsTest, ServerDeltaTimeMovesOnlyTheServerForms)
{
    FixClockAt(1000.0);
    // Kept apart from DeltaTime and typed as a time span, it moves the server stamps to 1005 and
    // leaves GetTimestamp at 1000.
    TimeUtils::ServerDeltaTime = std::chrono::seconds(5);
    EXPECT_EQ(TimeUtils::GetServerTimestamp("s"), 1005);
    EXPECT_EQ(TimeUtils::GetServerTimestampLong("ms"), 1'005'000);
    EXPECT_EQ(TimeUtils::GetTimestamp("s"), 1000);
}

TEST_F(TimeUtilsTest, TimestampOfADateConvertsItToUtcFirst)
{
    TestSupport::TimeZoneScope zone("JST-9");
    EXPECT_EQ(TimeUtils::GetTimestamp(DateTime(2024, 1, 1, 9, 0, 0, 0, L)), 1'704'067'200);
    EXPECT_EQ(TimeUtils::GetTimestamp(DateTime(2024, 1, 1, 0, 0, 0, 0, U)), 1'704'067'200);
    // Half a second rounds to even here too.
    EXPECT_EQ(TimeUtils::GetTimestamp(TimeUtils::Epoch.AddSeconds(2.5)), 2);
}

TEST_F(TimeUtilsTest, DateTimesFromTimestamps)
{
    TestSupport::TimeZoneScope zone("JST-9");
    // The argument's type picks the overload and with it the kind of the result: a 32-bit integer
    // gives local time, while a double gives UTC. Dropping the explicit type or adding a decimal
    // point can therefore change the answer by the zone's offset.
    EXPECT_EQ(TimeUtils::GetDateTime(std::int32_t{1'704'067'200}), DateTime(2024, 1, 1, 9, 0, 0, 0, L));
    EXPECT_EQ(TimeUtils::GetDateTime(std::int32_t{1'704'067'200}).Kind(), L);
    EXPECT_EQ(TimeUtils::GetDateTimeUTC(1'704'067'200), DateTime(2024, 1, 1, 0, 0, 0, 0, U));
    EXPECT_EQ(TimeUtils::GetDateTimeUTC(1'704'067'200).Kind(), U);
    // The double form stays in UTC.
    DateTime d = TimeUtils::GetDateTime(1'704'067'200.25);
    EXPECT_EQ(d, DateTime(2024, 1, 1, 0, 0, 0, 250, U));
    EXPECT_EQ(d.Kind(), U);
    // Negative stamps count back from 1970, so -1 is the last second of 1969.
    EXPECT_EQ(TimeUtils::GetDateTimeUTC(-1), DateTime(1969, 12, 31, 23, 59, 59, 0, U));
}

TEST_F(TimeUtilsTest, GetDeltaIsTheTimeSinceAStamp)
{
    FixClockAt(1000.5);
    EXPECT_FLOAT_EQ(TimeUtils::GetDelta(1000.0), 0.5f);
    // A stamp ahead of the clock gives a negative result, 1000.5 - 1010 = -9.5; it isn't clamped
    // to zero.
    EXPECT_FLOAT_EQ(TimeUtils::GetDelta(1010.0), -9.5f);
}

struct SameDayCase {
    const char* zone;
    // Keep this one in whole seconds: the test also turns it into a stamp, and 23:59:59.999 would
    // round up into the next day.
    DateTime first;
    DateTime second;
    bool sameLocalDay;
    bool sameUtcDay;
};

// Shows the zone and both moments when a row fails.
void PrintTo(const SameDayCase& c, std::ostream* out)
{
    *out << c.zone << ": " << c.first.ToString() << " / " << c.second.ToString();
}

class SameDayTest : public TimeUtilsTest, public ::testing::WithParamInterface<SameDayCase> { };

TEST_P(SameDayTest, ComparesCalendarDaysInLocalTimeAndInUtc)
{
    const SameDayCase& c = GetParam();
    // Has to come before the checks, since the local answers and the ToLocalTime calls below
    // depend on it.
    TestSupport::TimeZoneScope zone(c.zone);
    EXPECT_EQ(TimeUtils::IsSameDayLocal(c.first, c.second), c.sameLocalDay);
    // Swapping the two moments must not change the answer.
    EXPECT_EQ(TimeUtils::IsSameDayLocal(c.second, c.first), c.sameLocalDay);
    EXPECT_EQ(TimeUtils::IsSameDayUTC(c.first, c.second), c.sameUtcDay);
    EXPECT_EQ(TimeUtils::IsSameDayUTC(c.second, c.first), c.sameUtcDay);
    // The same questions through a timestamp of the first moment (whole seconds in every case).
    std::int32_t stamp = TimeUtils::GetTimestamp(c.first);
    EXPECT_EQ(TimeUtils::IsSameDayLocal(stamp, c.second), c.sameLocalDay);
    EXPECT_EQ(TimeUtils::IsSameDayUTC(stamp, c.second), c.sameUtcDay);
    // Local readings of the same moments give the same answers.
    EXPECT_EQ(TimeUtils::IsSameDayLocal(c.first.ToLocalTime(), c.second.ToLocalTime()), c.sameLocalDay);
    // One local and one UTC value are mixed here, so each has to be converted by its own kind
    // before the days are compared.
    EXPECT_EQ(TimeUtils::IsSameDayUTC(c.first.ToLocalTime(), c.second), c.sameUtcDay);
}

// Five hours behind UTC, with summer time from the second Sunday in March (M3.2.0) to the first
// Sunday in November (M11.1.0).
constexpr const char* NEW_YORK = "EST5EDT,M3.2.0,M11.1.0";

// Most rows sit a second either side of a midnight. In Tokyo 14:59:59 UTC is 23:59:59 on 1 January
// and 15:00 UTC is already 2 January, so the local days differ while the UTC day is the same. On
// 10 March 2024 New York's day starts at 05:00 UTC in winter time and ends before 04:00 UTC in
// summer time, hence 03:59:59 as its last second. The angle brackets in the last zones let a name
// hold a sign and digits.
INSTANTIATE_TEST_SUITE_P(AroundMidnight, SameDayTest,
    ::testing::Values(
        // In UTC both calendars agree.
        SameDayCase{"UTC0", DateTime(2024, 5, 1, 0, 0, 0, 0, U), DateTime(2024, 5, 1, 23, 59, 59, 999, U), true, true},
        SameDayCase{"UTC0", DateTime(2024, 5, 2, 0, 0, 0, 0, U), DateTime(2024, 5, 1, 23, 59, 59, 999, U), false, false},
        // New year: 31 December and 1 January of different years.
        SameDayCase{"UTC0", DateTime(2023, 12, 31, 23, 59, 59, 0, U), DateTime(2024, 1, 1, 0, 0, 0, 0, U), false, false},
        // Same day of the year, different years.
        SameDayCase{"UTC0", DateTime(2023, 1, 5, 12, 0, 0, 0, U), DateTime(2024, 1, 5, 12, 0, 0, 0, U), false, false},
        SameDayCase{"JST-9", DateTime(2023, 1, 5, 12, 0, 0, 0, U), DateTime(2024, 1, 5, 12, 0, 0, 0, U), false, false},
        // Tokyo: local midnight is 15:00 UTC.
        SameDayCase{"JST-9", DateTime(2024, 1, 1, 14, 59, 59, 0, U), DateTime(2024, 1, 1, 15, 0, 0, 0, U), false, true},
        SameDayCase{"JST-9", DateTime(2024, 1, 1, 15, 0, 0, 0, U), DateTime(2024, 1, 2, 14, 59, 59, 0, U), true, false},
        // New York in winter: local midnight is 05:00 UTC; New Year's Eve evening is already 1 January in UTC.
        SameDayCase{NEW_YORK, DateTime(2023, 12, 31, 5, 0, 0, 0, U), DateTime(2024, 1, 1, 4, 59, 59, 0, U), true, false},
        SameDayCase{NEW_YORK, DateTime(2024, 1, 1, 4, 59, 59, 0, U), DateTime(2024, 1, 1, 5, 0, 0, 0, U), false, true},
        // New York in summer: local midnight is 04:00 UTC.
        SameDayCase{NEW_YORK, DateTime(2024, 6, 30, 4, 0, 0, 0, U), DateTime(2024, 7, 1, 3, 59, 59, 0, U), true, false},
        SameDayCase{NEW_YORK, DateTime(2024, 7, 1, 3, 59, 59, 0, U), DateTime(2024, 7, 1, 4, 0, 0, 0, U), false, true},
        // The day the clocks go forward has 23 hours.
        SameDayCase{NEW_YORK, DateTime(2024, 3, 10, 5, 0, 0, 0, U), DateTime(2024, 3, 11, 3, 59, 59, 0, U), true, false},
        // Newfoundland, half an hour off the hour.
        SameDayCase{"NST3:30NDT,M3.2.0,M11.1.0", DateTime(2024, 1, 1, 3, 29, 59, 0, U),
            DateTime(2024, 1, 1, 3, 30, 0, 0, U), false, true},
        // The far ends of the zones: the same UTC moment lies on different local days.
        SameDayCase{"<+14>-14", DateTime(2024, 1, 1, 9, 59, 59, 0, U), DateTime(2024, 1, 1, 10, 0, 0, 0, U), false, true},
        SameDayCase{
            "<-12>12", DateTime(2024, 1, 1, 11, 59, 59, 0, U), DateTime(2024, 1, 1, 12, 0, 0, 0, U), false, true}));

TEST_F(TimeUtilsTest, SameDayAnswersChangeWithTheTimeZone)
{
    DateTime evening(2024, 1, 1, 23, 0, 0, 0, U);
    DateTime nextMorning(2024, 1, 2, 1, 0, 0, 0, U);
    // Asked in the fixture's UTC, where the two moments fall on 1 and 2 January. The zone then
    // changes within the same test, so an offset remembered from this call would spoil the next
    // answer.
    EXPECT_FALSE(TimeUtils::IsSameDayLocal(evening, nextMorning));
    TestSupport::TimeZoneScope zone("JST-9");  // 08:00 and 10:00 on 2 January
    EXPECT_TRUE(TimeUtils::IsSameDayLocal(evening, nextMorning));
    EXPECT_FALSE(TimeUtils::IsSameDayUTC(evening, nextMorning));
}

TEST_F(TimeUtilsTest, ClearTimeKeepsTheDayAndTheFractionOfASecond)
{
    // Hours, minutes and seconds go to zero, but the 250 milliseconds stay, so the result isn't
    // exactly midnight.
    DateTime cleared = TimeUtils::ClearTime(DateTime(2024, 5, 17, 13, 45, 30, 250, L));
    EXPECT_EQ(cleared, DateTime(2024, 5, 17, 0, 0, 0, 250, L));
    EXPECT_EQ(cleared.Kind(), L);
    EXPECT_EQ(TimeUtils::ClearTime(DateTime(2024, 5, 17)), DateTime(2024, 5, 17));
    // One microsecond before 1970 is 23:59:59.999999 on 31 December 1969. Finding the day must
    // round down; cutting toward zero would land on 1 January 1970. The 999,999 microseconds are
    // the fraction that is kept.
    EXPECT_EQ(TimeUtils::ClearTime(DateTime::FromUnixMicroseconds(-1, U)),
        DateTime(1969, 12, 31, 0, 0, 0, 0, U) + Utility::TimeSpan(999'999));
}

struct OrdinalCase {
    int number;
    const char* text;
};

class OrdinalNumberTest : public ::testing::TestWithParam<OrdinalCase> { };

TEST_P(OrdinalNumberTest, EnglishSuffix) { EXPECT_EQ(TimeUtils::OrdinalNumber(GetParam().number), GetParam().text); }

// The last two digits decide before the last one: 111 ends in 11 and takes "th", while 101 takes
// "st". Negative numbers take "th" whatever they end in, so -21 gives "-21th". INT_MIN has no
// positive counterpart in an int, so its row would expose code that negates the number first.
INSTANTIATE_TEST_SUITE_P(Table, OrdinalNumberTest,
    ::testing::Values(OrdinalCase{1, "1st"}, OrdinalCase{2, "2nd"}, OrdinalCase{3, "3rd"}, OrdinalCase{4, "4th"},
        OrdinalCase{11, "11th"}, OrdinalCase{12, "12th"}, OrdinalCase{13, "13th"}, OrdinalCase{21, "21st"},
        OrdinalCase{22, "22nd"}, OrdinalCase{23, "23rd"}, OrdinalCase{101, "101st"}, OrdinalCase{111, "111th"},
        OrdinalCase{112, "112th"}, OrdinalCase{0, "0th"}, OrdinalCase{10, "10th"}, OrdinalCase{1001, "1001st"},
        OrdinalCase{1011, "1011th"}, OrdinalCase{-1, "-1th"}, OrdinalCase{-2, "-2th"}, OrdinalCase{-11, "-11th"},
        OrdinalCase{-21, "-21th"}, OrdinalCase{INT_MIN, "-2147483648th"}, OrdinalCase{INT_MAX, "2147483647th"}));

}  // namespace
