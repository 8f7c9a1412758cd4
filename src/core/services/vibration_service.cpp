#include "core/services/vibration_service.h"

#include "core/attributes/inject.h"
#include "core/services/i_game_options_service.h"

#include "sdk/haptics/haptics.h"

namespace Core::Services {

using Sdk::Haptics::HapticImpact;
using Sdk::Haptics::Haptics;

namespace {

constexpr bool FALL_BACK_TO_VIBRATION = true;
constexpr bool GAMEPAD_RUMBLE = false;

}  // namespace

void VibrationService::DeclareInjections(Attributes::InjectionDeclaration& inject) const
{
    Service::DeclareInjections(inject);
    inject.Field(&VibrationService::_gameOptionsService);
}

bool VibrationService::VibrationAllowed() const { return _gameOptionsService && _gameOptionsService->Vibration(); }

void VibrationService::VibrateLight()
{
    if (VibrationAllowed()) Haptics::PlayImpact(HapticImpact::Light, FALL_BACK_TO_VIBRATION, GAMEPAD_RUMBLE);
}

void VibrationService::VibrateMedium()
{
    if (VibrationAllowed()) Haptics::PlayImpact(HapticImpact::Medium, FALL_BACK_TO_VIBRATION, GAMEPAD_RUMBLE);
}

void VibrationService::VibrateHeavy()
{
    if (VibrationAllowed()) Haptics::PlayImpact(HapticImpact::Heavy, FALL_BACK_TO_VIBRATION, GAMEPAD_RUMBLE);
}

}  // namespace Core::Services
