/*
 * Routes haptics calls to one process-wide device slot: the installed device if there is one,
 * otherwise the shared desktop one, chosen afresh on every call.
 */
#include "sdk/haptics/haptics.h"

#include "sdk/haptics/desktop_haptics.h"

namespace Sdk::Haptics {

namespace {

std::shared_ptr<IHapticsDevice>& Installed()
{
    // Built at first use, so SetDevice also works during another file's static initialization.
    static std::shared_ptr<IHapticsDevice> device;
    return device;
}

}  // namespace

const char* HapticImpactName(HapticImpact impact)
{
    switch (impact) {
    case HapticImpact::Light:
        return "Light";
    case HapticImpact::Medium:
        return "Medium";
    case HapticImpact::Heavy:
        return "Heavy";
    }
    return "Unknown";
}

void Haptics::PlayImpact(HapticImpact impact, bool fallbackToVibration, bool gamepadRumble)
{
    IHapticsDevice& device = Device();
    if (device.SupportsHaptics())
        device.PlayImpact(impact);
    else if (fallbackToVibration)
        device.Vibrate();
    // Outside the chain above, so the gamepad rumbles whether or not the device itself played
    // anything.
    if (gamepadRumble) device.Rumble(impact);
}

bool Haptics::IsSupported() { return Device().SupportsHaptics(); }

IHapticsDevice& Haptics::Device()
{
    if (auto& device = Installed()) return *device;
    return DesktopHaptics::Shared();
}

void Haptics::SetDevice(std::shared_ptr<IHapticsDevice> device) { Installed() = std::move(device); }

}  // namespace Sdk::Haptics
