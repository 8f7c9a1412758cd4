#pragma once
// The clocks. Everything reads one injectable source, so tests and the harness can run the
// whole game on a fake clock.
//
// - game time (`Time::GetTime`, `Time::DeltaTime`): scaled by `Time::TimeScale`, stands still at 0;
// - unscaled frame time (`Time::UnscaledDeltaTime`, `Time::UnscaledTime`);
// - real time since start-up (`Time::RealtimeSinceStartup`), read from the source at each call
//   (in a window, the time its frame began);
// - UTC and local date-time (`Time::UtcNowMilliseconds`, `Time::ToLocal`).

#include <cstdint>
#include <memory>

namespace Engine {

// Where time comes from. The default reads the system's monotonic and wall clocks.
class IClockSource {
public:
    virtual ~IClockSource() = default;
    // Seconds on a monotonic clock; only differences matter.
    virtual double MonotonicSeconds() = 0;
    // Milliseconds since 1970-01-01 UTC.
    virtual std::int64_t UtcMilliseconds() = 0;
    // Offset of local time from UTC, in seconds, at the given UTC instant.
    virtual std::int32_t LocalOffsetSeconds(std::int64_t utcMilliseconds) = 0;
};

class SystemClock final : public IClockSource {
public:
    double MonotonicSeconds() override;
    std::int64_t UtcMilliseconds() override;
    std::int32_t LocalOffsetSeconds(std::int64_t utcMilliseconds) override;
};

// The system's clocks as they read when the frame began (Latch() at each frame's start): every
// read during a frame gives the same time, as on a manual clock, so a windowed run recorded with
// its frame steps replays headless to the same frames.
class FrameClock final : public IClockSource {
public:
    FrameClock() { Latch(); }
    void Latch()
    {
        _monotonic = _system.MonotonicSeconds();
        _utc = _system.UtcMilliseconds();
    }

    double MonotonicSeconds() override { return _monotonic; }
    std::int64_t UtcMilliseconds() override { return _utc; }
    std::int32_t LocalOffsetSeconds(std::int64_t utcMilliseconds) override
    {
        return _system.LocalOffsetSeconds(utcMilliseconds);
    }

private:
    SystemClock _system;
    double _monotonic = 0;
    std::int64_t _utc = 0;
};

// A clock that moves only when told: tests and the fixed-step harness.
class ManualClock final : public IClockSource {
public:
    explicit ManualClock(std::int64_t utcStartMilliseconds = 1767225600000, std::int32_t localOffsetSeconds = 0)
        : _utcStart(utcStartMilliseconds)
        , _offset(localOffsetSeconds)
    {
    }
    void Advance(double seconds) { _seconds += seconds; }
    void SetLocalOffset(std::int32_t seconds) { _offset = seconds; }
    void SetUtcStart(std::int64_t milliseconds) { _utcStart = milliseconds; }

    double MonotonicSeconds() override { return _seconds; }
    std::int64_t UtcMilliseconds() override { return _utcStart + static_cast<std::int64_t>(_seconds * 1000.0); }
    std::int32_t LocalOffsetSeconds(std::int64_t) override { return _offset; }

private:
    double _seconds = 0;
    std::int64_t _utcStart;
    std::int32_t _offset;
};

struct DateTime {
    int year = 1970, month = 1, day = 1;  // month 1..12, day 1..31
    int hour = 0, minute = 0, second = 0, millisecond = 0;
    int dayOfWeek = 4;  // 0 = Sunday
    int dayOfYear = 1;  // 1..366
};

class Time {
public:
    // Game time, scaled.
    static float GetTime();
    static double TimeAsDouble();
    static float DeltaTime();
    // Frame time, unscaled.
    static float UnscaledTime();
    static float UnscaledDeltaTime();
    // Real time since start-up, read from the clock source at each call (a windowed run's source
    // is a FrameClock, which holds the time its frame began).
    static float RealtimeSinceStartup();
    static double RealtimeSinceStartupAsDouble();
    static float FixedDeltaTime();
    static float TimeScale();
    static void SetTimeScale(float scale);
    // Holds: while any is taken, game time stands still whatever the time scale (a full-screen
    // overlay holds the game beneath it; no time-scale change lets time run under it). Counted:
    // each HoldGameTime is ended by one ReleaseGameTime. Taken from the next frame on.
    static void HoldGameTime();
    static void ReleaseGameTime();
    static bool GameTimeHeld();
    static int FrameCount();

    static std::int64_t UtcNowMilliseconds();
    static DateTime UtcNow();
    static DateTime LocalNow();
    static DateTime ToUtc(std::int64_t utcMilliseconds);
    static DateTime ToLocal(std::int64_t utcMilliseconds);
    static std::int32_t LocalOffsetSeconds(std::int64_t utcMilliseconds);

    // The source every clock reads. The time keeper does not own it past a SetSource call.
    static IClockSource& Source();
    static void SetSource(std::shared_ptr<IClockSource> source);

    // Called by the frame loop. `frameDelta` is the unscaled length of the frame that starts.
    static void BeginFrame(double frameDelta);
    // Forgets all frame state (new run or new test); keeps the source.
    static void Reset();
};

}  // namespace Engine
