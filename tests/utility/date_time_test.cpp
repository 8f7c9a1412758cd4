/*
 * Exercises a calendar reading that carries a kind (UTC, local or unspecified): its fields, its
 * text form, its limits of year 1 to year 9999, its arithmetic and its conversion between UTC and
 * local time. Conversions depend on the process time zone, so those tests first put a zone in
 * place through TimeZoneScope and then convert. Fields or results outside the calendar must throw
 * std::out_of_range rather than wrap.
 */
#include "utility/date_time.h"

#include "utility/time_zone_scope.h"

#include <gtest/gtest.h>

#include <stdexcept>

using Utility::DateTime;
using Utility::DateTimeKind;

namespace {

TEST(DateTimeTest, FieldsOfAReading)
{
    DateTime d(2024, 2, 29, 13, 45, 30, 250, DateTimeKind::Utc);
    EXPECT_EQ(d.Year(), 2024);
    EXPECT_EQ(d.Month(), 2);
    EXPECT_EQ(d.Day(), 29);
    EXPECT_EQ(d.Hour(), 13);
    EXPECT_EQ(d.Minute(), 45);
    EXPECT_EQ(d.Second(), 30);
    EXPECT_EQ(d.Millisecond(), 250);
    // 2024 is a leap year: 31 days of January plus 29 of February give 60.
    EXPECT_EQ(d.DayOfYear(), 60);
    EXPECT_EQ(d.DayOfWeek(), 4);  // a Thursday
    EXPECT_EQ(d.Kind(), DateTimeKind::Utc);
    EXPECT_EQ(d.ToString(), "2024-02-29 13:45:30.250000 UTC");
}

TEST(DateTimeTest, DayOfYearAtTheEndsOfYears)
{
    EXPECT_EQ(DateTime(2023, 12, 31).DayOfYear(), 365);
    EXPECT_EQ(DateTime(2024, 12, 31).DayOfYear(), 366);
    EXPECT_EQ(DateTime(2024, 1, 1).DayOfYear(), 1);
}

TEST(DateTimeTest, ReadingsBefore1970)
{
    // One microsecond before the epoch must borrow from the previous second and day. Division that
    // truncates towards zero would give second 0 of 1970 with a negative fraction.
    DateTime d = DateTime::FromUnixMicroseconds(-1, DateTimeKind::Utc);
    EXPECT_EQ(d.ToString(), "1969-12-31 23:59:59.999999 UTC");
    EXPECT_EQ(DateTime(1, 1, 1).Year(), 1);
    EXPECT_EQ(DateTime(9999, 12, 31, 23, 59, 59, 999).Year(), 9999);
}

TEST(DateTimeTest, InvalidFieldsAreRejected)
{
    // 2023 has no 29 February, whereas the same day in 2024 is accepted above. The other cases
    // step just past one limit at a time, so a failure points at a single field check.
    EXPECT_THROW(DateTime(2023, 2, 29), std::out_of_range);
    EXPECT_THROW(DateTime(2023, 13, 1), std::out_of_range);
    EXPECT_THROW(DateTime(2023, 0, 1), std::out_of_range);
    EXPECT_THROW(DateTime(0, 1, 1), std::out_of_range);
    EXPECT_THROW(DateTime(10000, 1, 1), std::out_of_range);
    EXPECT_THROW(DateTime(2023, 1, 1, 24), std::out_of_range);
    EXPECT_THROW(DateTime(2023, 1, 1, 0, 60), std::out_of_range);
    EXPECT_THROW(DateTime(2023, 1, 1, 0, 0, 0, 1000), std::out_of_range);
}

TEST(DateTimeTest, ArithmeticStaysInsideTheCalendar)
{
    DateTime d(2024, 1, 1, 0, 0, 0, 0, DateTimeKind::Utc);
    EXPECT_EQ((d + std::chrono::hours(24)).Day(), 2);
    EXPECT_EQ((d - std::chrono::seconds(1)).Year(), 2023);
    EXPECT_EQ(d.AddSeconds(1.5).Millisecond(), 500);
    EXPECT_EQ(d.AddSeconds(1.5).Kind(), DateTimeKind::Utc);
    EXPECT_EQ((d.AddSeconds(90) - d), std::chrono::seconds(90));
    // 1e300 seconds fits no 64-bit count, so the range has to be checked while the value is still
    // a double; converting it first would be undefined behaviour.
    EXPECT_THROW(d.AddSeconds(1e300), std::out_of_range);
    EXPECT_THROW(d.AddSeconds(-1e18), std::out_of_range);
    EXPECT_THROW(DateTime(9999, 12, 31) + std::chrono::hours(24), std::out_of_range);
    // The lowest value of a two's-complement count has no positive counterpart, so subtracting by
    // negating the span and adding it would overflow before a range check could see the result.
    EXPECT_THROW(d - Utility::TimeSpan::min(), std::out_of_range);
    // INT64_MAX microseconds is about 292,000 years after 1970, so the number fits its type and
    // still lies far past year 9999.
    EXPECT_THROW(DateTime::FromUnixMicroseconds(INT64_MAX, DateTimeKind::Utc), std::out_of_range);
}

// One instant written as both readings, with the zone as a POSIX TZ string. Such offsets count
// hours west of Greenwich, so "JST-9" is nine hours ahead of UTC and "EST5EDT" is five behind.
struct ConversionCase {
    const char* zone;
    DateTime utc;
    DateTime local;
};

class DateTimeConversionTest : public ::testing::TestWithParam<ConversionCase> { };

TEST_P(DateTimeConversionTest, UtcAndLocalReadingsConvertBothWays)
{
    // Must come before the conversions, since they use the zone in force when they are called.
    TestSupport::TimeZoneScope zone(GetParam().zone);
    DateTime local = GetParam().utc.ToLocalTime();
    EXPECT_EQ(local, GetParam().local);
    EXPECT_EQ(local.Kind(), DateTimeKind::Local);
    DateTime back = GetParam().local.ToUniversalTime();
    EXPECT_EQ(back, GetParam().utc);
    // The kind gets its own check, so a result with the right fields but the wrong label is caught
    // too.
    EXPECT_EQ(back.Kind(), DateTimeKind::Utc);
}

constexpr auto U = DateTimeKind::Utc;
constexpr auto L = DateTimeKind::Local;

// Most cases cross a date line: 15:00 UTC plus nine hours is midnight of the next day, and
// 04:59:59.500 UTC minus five hours falls in the previous year. M3.2.0 and M11.1.0 mean the second
// Sunday of March and the first of November. Around the spring change 06:59:59 UTC is 01:59:59
// local and the next second is 03:00:00, so the readings chosen avoid the skipped hour and stay
// convertible both ways.
INSTANTIATE_TEST_SUITE_P(Zones, DateTimeConversionTest,
    ::testing::Values(ConversionCase{"UTC0", DateTime(2024, 1, 1, 12, 0, 0, 0, U), DateTime(2024, 1, 1, 12, 0, 0, 0, L)},
        ConversionCase{"JST-9", DateTime(2024, 1, 1, 15, 0, 0, 0, U), DateTime(2024, 1, 2, 0, 0, 0, 0, L)},
        ConversionCase{"EST5EDT,M3.2.0,M11.1.0", DateTime(2024, 1, 1, 4, 59, 59, 500, U),
            DateTime(2023, 12, 31, 23, 59, 59, 500, L)},
        // Summer: daylight-saving time, four hours behind.
        ConversionCase{
            "EST5EDT,M3.2.0,M11.1.0", DateTime(2024, 7, 1, 3, 59, 59, 0, U), DateTime(2024, 6, 30, 23, 59, 59, 0, L)},
        // Just after the spring change (07:00 UTC on 10 March 2024).
        ConversionCase{
            "EST5EDT,M3.2.0,M11.1.0", DateTime(2024, 3, 10, 7, 0, 0, 0, U), DateTime(2024, 3, 10, 3, 0, 0, 0, L)},
        ConversionCase{
            "EST5EDT,M3.2.0,M11.1.0", DateTime(2024, 3, 10, 6, 59, 59, 0, U), DateTime(2024, 3, 10, 1, 59, 59, 0, L)},
        ConversionCase{
            "NST3:30NDT,M3.2.0,M11.1.0", DateTime(2024, 1, 1, 3, 30, 0, 0, U), DateTime(2024, 1, 1, 0, 0, 0, 0, L)},
        ConversionCase{"<+14>-14", DateTime(2024, 1, 1, 10, 0, 0, 0, U), DateTime(2024, 1, 2, 0, 0, 0, 0, L)},
        ConversionCase{"<-12>12", DateTime(2024, 1, 1, 11, 59, 59, 0, U), DateTime(2023, 12, 31, 23, 59, 59, 0, L)}));

TEST(DateTimeTest, UnspecifiedReadingsCountAsUtcGoingLocalAndAsLocalGoingUtc)
{
    TestSupport::TimeZoneScope zone("JST-9");
    DateTime noon(2024, 1, 1, 12);
    // Taken as UTC, noon moves nine hours forward to 21:00; taken as local time in the next check,
    // it moves nine hours back to 03:00.
    EXPECT_EQ(noon.ToLocalTime(), DateTime(2024, 1, 1, 21));
    EXPECT_EQ(noon.ToUniversalTime(), DateTime(2024, 1, 1, 3));
}

TEST(DateTimeTest, ConversionFollowsTheTimeZoneOfTheMoment)
{
    DateTime utc(2024, 1, 1, 12, 0, 0, 0, U);
    TestSupport::TimeZoneScope zone("JST-9");
    EXPECT_EQ(utc.ToLocalTime().Hour(), 21);
    // Switching the zone inside the scope shows that no offset is kept from the earlier call: the
    // same 12:00 UTC reads 21:00 and then 07:00.
    TestSupport::TimeZoneScope::Set("EST5EDT,M3.2.0,M11.1.0");
    EXPECT_EQ(utc.ToLocalTime().Hour(), 7);
}

}  // namespace
