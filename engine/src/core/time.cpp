/*
 * Keeps the engine's time and converts UTC milliseconds into calendar fields. Game and unscaled
 * time move only in BeginFrame, so they hold still within a frame, whereas realtime and the UTC
 * clock are read from the clock source on each call. Scale and holds affect game time alone. The
 * source can be swapped through SetSource, which also restarts the realtime count.
 */
#include "engine/time.h"

#include <chrono>
#include <ctime>

namespace Engine {
namespace {

struct TimeState {
    std::shared_ptr<IClockSource> source = std::make_shared<SystemClock>();
    // Initialised from source, so it must stay declared after it: members are initialised in
    // declaration order.
    double startMonotonic = source->MonotonicSeconds();
    double time = 0;
    double unscaledTime = 0;
    double deltaTime = 0;
    double unscaledDeltaTime = 0;
    float timeScale = 1;
    // A count rather than a flag, so several holders can overlap and game time resumes when the
    // last one releases.
    int holds = 0;
    int frameCount = 0;
};

TimeState& State()
{
    static TimeState state;
    return state;
}

constexpr std::int64_t MS_PER_DAY = 86400000;

// Days since 1970-01-01 to civil date (proleptic Gregorian).
void CivilFromDays(std::int64_t z, int& y, int& m, int& d)
{
    // Shifts day 0 to 1 March of year 0, which puts the leap day at the end of the counted year.
    // For z = 0 this leads to era 4, year of era 369, day of year 306 and month slot 10, hence 1
    // January 1970.
    z += 719468;
    // Rounds down for negative days too, so the day within the 400-year era is never negative.
    std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    auto doe = static_cast<unsigned>(z - era * 146097);
    unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    std::int64_t year = static_cast<std::int64_t>(yoe) + era * 400;
    unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    unsigned mp = (5 * doy + 2) / 153;
    d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    // January and February belong to the counted year that began the March before, so they need
    // one year more.
    y = static_cast<int>(year + (m <= 2));
}

DateTime FromMilliseconds(std::int64_t ms)
{
    // Rounds towards the earlier day: -1 ms gives day -1 with 86399999 ms left, which is
    // 23:59:59.999 on 31 December 1969. Plain division would give day 0 and a negative rest.
    std::int64_t days = ms >= 0 ? ms / MS_PER_DAY : (ms - MS_PER_DAY + 1) / MS_PER_DAY;
    std::int64_t rest = ms - days * MS_PER_DAY;
    DateTime t;
    CivilFromDays(days, t.year, t.month, t.day);
    t.hour = static_cast<int>(rest / 3600000);
    t.minute = static_cast<int>(rest / 60000 % 60);
    t.second = static_cast<int>(rest / 1000 % 60);
    t.millisecond = static_cast<int>(rest % 1000);
    // Sunday is 0: day 0 gives 11 % 7 = 4. Adding 11 also keeps the sum positive when days % 7 is
    // negative, so day -1 gives 3.
    t.dayOfWeek = static_cast<int>(((days % 7) + 11) % 7);  // 1970-01-01 was a Thursday
    static constexpr int CUMULATIVE[] = {0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334};
    bool leap = (t.year % 4 == 0 && t.year % 100 != 0) || t.year % 400 == 0;
    // 1 March is day 60 in a common year (59 + 1) and day 61 in a leap year.
    t.dayOfYear = CUMULATIVE[t.month - 1] + t.day + (leap && t.month > 2 ? 1 : 0);
    return t;
}

}  // namespace

double SystemClock::MonotonicSeconds()
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

std::int64_t SystemClock::UtcMilliseconds()
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch()).count();
}

std::int32_t SystemClock::LocalOffsetSeconds(std::int64_t utcMilliseconds)
{
    std::time_t t = static_cast<std::time_t>(utcMilliseconds / 1000);
    std::tm local{};
    localtime_r(&t, &local);
    // Seconds east of UTC, which is why ToLocal adds the value.
    return static_cast<std::int32_t>(local.tm_gmtoff);
}

float Time::GetTime() { return static_cast<float>(State().time); }
double Time::TimeAsDouble() { return State().time; }
float Time::DeltaTime() { return static_cast<float>(State().deltaTime); }
float Time::UnscaledTime() { return static_cast<float>(State().unscaledTime); }
float Time::UnscaledDeltaTime() { return static_cast<float>(State().unscaledDeltaTime); }
float Time::RealtimeSinceStartup() { return static_cast<float>(RealtimeSinceStartupAsDouble()); }
double Time::RealtimeSinceStartupAsDouble()
{
    TimeState& s = State();
    return s.source->MonotonicSeconds() - s.startMonotonic;
}
float Time::FixedDeltaTime() { return 0.02f; }
float Time::TimeScale() { return State().timeScale; }
// A negative scale becomes 0, which freezes game time instead of running it backwards.
void Time::SetTimeScale(float scale) { State().timeScale = scale < 0 ? 0 : scale; }
void Time::HoldGameTime() { ++State().holds; }
void Time::ReleaseGameTime()
{
    TimeState& s = State();
    // A release without a matching hold is ignored, so the count cannot drop below zero and cancel
    // a later hold.
    if (s.holds > 0) --s.holds;
}
bool Time::GameTimeHeld() { return State().holds > 0; }
int Time::FrameCount() { return State().frameCount; }

std::int64_t Time::UtcNowMilliseconds() { return State().source->UtcMilliseconds(); }
DateTime Time::UtcNow() { return FromMilliseconds(UtcNowMilliseconds()); }
DateTime Time::LocalNow() { return ToLocal(UtcNowMilliseconds()); }
DateTime Time::ToUtc(std::int64_t utcMilliseconds) { return FromMilliseconds(utcMilliseconds); }
DateTime Time::ToLocal(std::int64_t utcMilliseconds)
{
    // The offset is asked for at the instant being converted, not for now, so daylight saving
    // follows the date. The shifted value is then split up as if it were UTC.
    return FromMilliseconds(utcMilliseconds + static_cast<std::int64_t>(LocalOffsetSeconds(utcMilliseconds)) * 1000);
}
std::int32_t Time::LocalOffsetSeconds(std::int64_t utcMilliseconds)
{
    return State().source->LocalOffsetSeconds(utcMilliseconds);
}

IClockSource& Time::Source() { return *State().source; }

void Time::SetSource(std::shared_ptr<IClockSource> source)
{
    TimeState& s = State();
    // Null brings back the system clock, so the source pointer is never empty.
    s.source = source ? std::move(source) : std::make_shared<SystemClock>();
    // Clocks may count from different origins, so the start mark is taken again and realtime
    // begins at zero with the new source.
    s.startMonotonic = s.source->MonotonicSeconds();
}

void Time::BeginFrame(double frameDelta)
{
    TimeState& s = State();
    s.unscaledDeltaTime = frameDelta;
    // A 0.016 s frame at scale 0.5 adds 0.008 s of game time; under a hold it adds 0, while
    // unscaled time still gains 0.016.
    s.deltaTime = s.holds > 0 ? 0 : frameDelta * s.timeScale;
    s.unscaledTime += frameDelta;
    s.time += s.deltaTime;
    ++s.frameCount;
}

void Time::Reset()
{
    TimeState& s = State();
    s.time = s.unscaledTime = s.deltaTime = s.unscaledDeltaTime = 0;
    s.timeScale = 1;
    s.holds = 0;
    s.frameCount = 0;
    // The clock source itself is kept; only the starting point moves.
    s.startMonotonic = s.source->MonotonicSeconds();
}

}  // namespace Engine
