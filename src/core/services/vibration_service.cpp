/*
 * Turns each of three pulse strengths into two independent effects: a haptic impact gated by the
 * vibration option, and a controller rumble gated by its own preference. Either can happen without
 * the other. Both settings are looked up on each pulse, so a change takes effect with the next
 * one.
 */
#include "core/services/vibration_service.h"

#include "core/attributes/inject.h"
#include "core/services/accessibility_options.h"
#include "core/services/i_game_options_service.h"
#include "core/services/i_preferences_service.h"

#include "engine/gamepad.h"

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
    inject.Field(&VibrationService::_preferencesService);
}

// Without an options service, vibration counts as switched off.
bool VibrationService::VibrationAllowed() const { return _gameOptionsService && _gameOptionsService->Vibration(); }

// Does nothing without a preferences service or a connected pad. The preference defaults to false,
// so rumble stays off until it has been stored as true.
void VibrationService::RumblePad(float strength, float seconds) const
{
    if (!_preferencesService || !Engine::Gamepads::HasCurrent()) return;
    if (!_preferencesService->GetBool(Data::AccessibilityKeys::PAD_RUMBLE, false)) return;
    Engine::Gamepads::Current().Rumble(strength, seconds);
}

void VibrationService::VibrateLight()
{
    if (VibrationAllowed()) Haptics::PlayImpact(HapticImpact::Light, FALL_BACK_TO_VIBRATION, GAMEPAD_RUMBLE);
    // Kept outside the condition above, so the pad can rumble with vibration switched off.
    RumblePad(0.3f, 0.08f);
}

void VibrationService::VibrateMedium()
{
    if (VibrationAllowed()) Haptics::PlayImpact(HapticImpact::Medium, FALL_BACK_TO_VIBRATION, GAMEPAD_RUMBLE);
    RumblePad(0.6f, 0.12f);
}

void VibrationService::VibrateHeavy()
{
    if (VibrationAllowed()) Haptics::PlayImpact(HapticImpact::Heavy, FALL_BACK_TO_VIBRATION, GAMEPAD_RUMBLE);
    RumblePad(1.0f, 0.2f);
}

}  // namespace Core::Services
