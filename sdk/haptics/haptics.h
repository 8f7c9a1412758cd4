#pragma once
// The haptics library's entry point, shaped like a mobile haptics SDK: one call plays an impact
// of a given strength, falling back to a plain vibration where the device has no haptic engine,
// and optionally rumbling a connected gamepad too.
//
// The device behind it is the desktop stand-in (DesktopHaptics) unless another is installed;
// a platform build installs its own device with SetDevice. Main thread only.

#include "sdk/haptics/haptic_impact.h"
#include "sdk/haptics/i_haptics_device.h"

#include <memory>

namespace Sdk::Haptics {

class Haptics {
public:
    // An impact haptic; without haptic support, a plain vibration when `fallbackToVibration`.
    // `gamepadRumble` also rumbles a connected gamepad.
    static void PlayImpact(HapticImpact impact, bool fallbackToVibration = true, bool gamepadRumble = false);
    static bool IsSupported();

    // The device the calls reach; the shared desktop stand-in by default.
    static IHapticsDevice& Device();
    // Installs `device` (nullptr goes back to the desktop stand-in).
    static void SetDevice(std::shared_ptr<IHapticsDevice> device);
};

}  // namespace Sdk::Haptics
