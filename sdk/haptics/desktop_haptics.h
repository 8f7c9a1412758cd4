#pragma once
// The desktop's haptics device: there is no motor to drive, so it records every pulse it is
// asked for (kind and the frame it came in), for tests and the debug panel. It logs nothing per
// pulse: a game vibrates on every stomp and fall, and the log would drown in it.
//
// `Shared()` is the stand-in the Haptics entry point uses by default. It claims haptic support;
// tests may switch that off to see the vibration fallback.

#include "sdk/haptics/i_haptics_device.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <optional>
#include <string>

namespace Sdk::Haptics {

enum class HapticPulseKind { Light, Medium, Heavy, Vibration, Rumble };

struct HapticPulse {
    HapticPulseKind kind = HapticPulseKind::Light;
    std::optional<HapticImpact> strength;  // the impact or rumble asked for; none for a vibration
    int frame = 0;                         // the engine frame it was played in
};

class DesktopHaptics final : public IHapticsDevice {
public:
    // Pulses kept for inspection; older ones are only counted.
    static constexpr std::size_t KEPT_PULSES = 64;

    static DesktopHaptics& Shared();

    bool SupportsHaptics() const override { return _supportsHaptics; }
    void PlayImpact(HapticImpact impact) override;
    void Vibrate() override;
    void Rumble(HapticImpact impact) override;

    void SetSupportsHaptics(bool supports) { _supportsHaptics = supports; }

    // Pulses of one kind since the last Clear.
    std::uint64_t Count(HapticPulseKind kind) const { return _counts[static_cast<std::size_t>(kind)]; }
    std::uint64_t Total() const;
    // The most recent pulses, oldest first.
    const std::deque<HapticPulse>& Recent() const { return _recent; }
    // One line for the debug panel: "light 3, medium 1, heavy 0, vibration 0, rumble 0".
    std::string Summary() const;
    void Clear();

private:
    void Record(HapticPulseKind kind, std::optional<HapticImpact> strength);

    bool _supportsHaptics = true;
    std::array<std::uint64_t, 5> _counts{};
    std::deque<HapticPulse> _recent;
};

const char* HapticPulseKindName(HapticPulseKind kind);

}  // namespace Sdk::Haptics
