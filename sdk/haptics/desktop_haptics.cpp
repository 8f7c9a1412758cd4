/*
 * Keeps haptic requests as data: every pulse goes through Record, which raises a per-kind counter
 * and appends to a short history. Total and Summary read the counters, so they stay complete after
 * old pulses have left the history.
 */
#include "sdk/haptics/desktop_haptics.h"

#include "engine/time.h"

#include <fmt/format.h>

#include <numeric>

namespace Sdk::Haptics {

const char* HapticPulseKindName(HapticPulseKind kind)
{
    switch (kind) {
    case HapticPulseKind::Light:
        return "light";
    case HapticPulseKind::Medium:
        return "medium";
    case HapticPulseKind::Heavy:
        return "heavy";
    case HapticPulseKind::Vibration:
        return "vibration";
    case HapticPulseKind::Rumble:
        return "rumble";
    }
    return "unknown";
}

DesktopHaptics& DesktopHaptics::Shared()
{
    static DesktopHaptics shared;
    return shared;
}

void DesktopHaptics::PlayImpact(HapticImpact impact)
{
    // There is no default case, so a value outside the enum records nothing.
    switch (impact) {
    case HapticImpact::Light:
        Record(HapticPulseKind::Light, impact);
        return;
    case HapticImpact::Medium:
        Record(HapticPulseKind::Medium, impact);
        return;
    case HapticImpact::Heavy:
        Record(HapticPulseKind::Heavy, impact);
        return;
    }
}

void DesktopHaptics::Vibrate() { Record(HapticPulseKind::Vibration, std::nullopt); }

void DesktopHaptics::Rumble(HapticImpact impact) { Record(HapticPulseKind::Rumble, impact); }

std::uint64_t DesktopHaptics::Total() const
{
    // The typed zero makes the sum run in 64 bits; a plain 0 would add up in int.
    return std::accumulate(_counts.begin(), _counts.end(), std::uint64_t{0});
}

std::string DesktopHaptics::Summary() const
{
    return fmt::format("light {}, medium {}, heavy {}, vibration {}, rumble {}", Count(HapticPulseKind::Light),
        Count(HapticPulseKind::Medium), Count(HapticPulseKind::Heavy), Count(HapticPulseKind::Vibration),
        Count(HapticPulseKind::Rumble));
}

void DesktopHaptics::Clear()
{
    _counts.fill(0);
    _recent.clear();
}

void DesktopHaptics::Record(HapticPulseKind kind, std::optional<HapticImpact> strength)
{
    // The kind is the index, so a new enumerator needs a larger `_counts`.
    _counts[static_cast<std::size_t>(kind)]++;
    _recent.push_back({kind, strength, Engine::Time::FrameCount()});
    // One pulse is added per call, so one removal is enough: the 65th pushes out the first.
    if (_recent.size() > KEPT_PULSES) _recent.pop_front();
}

}  // namespace Sdk::Haptics
