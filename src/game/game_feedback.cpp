/*
 * Passes sound and haptic requests to services found by interface type in the application, after
 * reporting each to one observer shared by all instances. Where a service's header is absent from
 * the build, its code is left out and the observer alone hears the request. Until Resolve has run,
 * no request reaches a service.
 */
#include "game/game_feedback.h"

#include "core/app.h"

#include <fmt/format.h>

#if __has_include("core/services/i_sound_service.h")
#include "core/services/i_sound_service.h"
#define SKYHOP_HAS_SOUND_SERVICE 1
#endif
#if __has_include("core/services/i_vibration_service.h")
#include "core/services/i_vibration_service.h"
#define SKYHOP_HAS_VIBRATION_SERVICE 1
#endif

namespace {

// A function-local static is built on first use, so an observer can be set even during static
// initialisation.
GameFeedback::Observer& SharedObserver()
{
    static GameFeedback::Observer observer;
    return observer;
}

const char* StrengthName(HapticStrength strength)
{
    switch (strength) {
    case HapticStrength::Light:
        return "Light";
    case HapticStrength::Medium:
        return "Medium";
    case HapticStrength::Heavy:
        return "Heavy";
    }
    // Reached just by a value outside the enum.
    return "Light";
}

}  // namespace

// An empty function turns reporting off.
void GameFeedback::SetObserver(Observer observer) { SharedObserver() = std::move(observer); }

void GameFeedback::Resolve()
{
#ifdef SKYHOP_HAS_SOUND_SERVICE
    _soundService = Core::App::GetInjectionBinding(typeid(Core::Services::ISoundService));
#endif
#ifdef SKYHOP_HAS_VIBRATION_SERVICE
    _vibrationService = Core::App::GetInjectionBinding(typeid(Core::Services::IVibrationService));
#endif
}

void GameFeedback::PlaySound(std::string_view soundName, float volume) const
{
    // Reported before the service is tested, so tests see requests that play nothing.
    if (const Observer& observer = SharedObserver()) observer(fmt::format("sound {} {}", soundName, volume));
#ifdef SKYHOP_HAS_SOUND_SERVICE
    if (_soundService)
        static_cast<Core::Services::ISoundService*>(_soundService)
            ->PlaySound(std::string(soundName), volume, false, false, 1.0f);
#endif
}

void GameFeedback::Vibrate(HapticStrength strength) const
{
    if (const Observer& observer = SharedObserver()) observer(fmt::format("vibrate {}", StrengthName(strength)));
#ifdef SKYHOP_HAS_VIBRATION_SERVICE
    if (!_vibrationService) return;
    // The void pointer must be cast back to the very interface it was looked up under.
    auto* service = static_cast<Core::Services::IVibrationService*>(_vibrationService);
    switch (strength) {
    case HapticStrength::Light:
        service->VibrateLight();
        break;
    case HapticStrength::Medium:
        service->VibrateMedium();
        break;
    case HapticStrength::Heavy:
        service->VibrateHeavy();
        break;
    }
#endif
}
