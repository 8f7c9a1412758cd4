#pragma once
// What a device can do for the haptics library: impact haptics (where the hardware has a
// haptic engine), a plain vibration, and a gamepad rumble. Main thread only.

#include "sdk/haptics/haptic_impact.h"

namespace Sdk::Haptics {

class IHapticsDevice {
public:
    virtual ~IHapticsDevice() = default;
    virtual bool SupportsHaptics() const = 0;
    virtual void PlayImpact(HapticImpact impact) = 0;
    virtual void Vibrate() = 0;
    virtual void Rumble(HapticImpact impact) = 0;
};

}  // namespace Sdk::Haptics
