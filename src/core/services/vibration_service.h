#pragma once
// Impact haptics through the haptics library (a plain vibration on devices without haptic
// support, never a gamepad rumble). The vibration option is read at every call.
// Apart from them, while the "pad_rumble" preference is on, each pulse also rumbles the game
// controller in use (a light pulse softly and briefly, a heavy one fully and longer).

#include "core/attributes/injection_alias.h"
#include "core/services/i_vibration_service.h"
#include "core/services/service.h"

namespace Core::Services {

class IGameOptionsService;
class IPreferencesService;

class VibrationService final : public Service, public IVibrationService {
    CORE_INJECTION_ALIAS(IVibrationService)

public:
    void VibrateLight() override;
    void VibrateMedium() override;
    void VibrateHeavy() override;

    void DeclareInjections(Attributes::InjectionDeclaration& inject) const override;

private:
    bool VibrationAllowed() const;
    void RumblePad(float strength, float seconds) const;

    IGameOptionsService* _gameOptionsService = nullptr;
    IPreferencesService* _preferencesService = nullptr;
};

}  // namespace Core::Services
