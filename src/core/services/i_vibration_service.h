#pragma once
// Short haptic pulses in three strengths, played only while the vibration option is on.

namespace Core::Services {

class IVibrationService {
public:
    virtual ~IVibrationService() = default;
    virtual void VibrateLight() = 0;
    virtual void VibrateMedium() = 0;
    virtual void VibrateHeavy() = 0;
};

}  // namespace Core::Services
