/*
 * Delivers one platform answer: checks the input, maps the name to a status, calls the stored
 * callback and removes the object.
 */
#include "integration/utils/app_tracking_transparency_behaviour.h"

#include "engine/game_object.h"
#include "engine/log.h"

#include <stdexcept>

namespace Orbel::Client::Integration::Runtime::Utils {

void AppTrackingTransparencyBehaviour::OnTrackingAuthorizationStatusReceived(const std::string& status)
{
    if (status.empty()) throw std::invalid_argument("status");
    if (!_callback) throw std::invalid_argument("_callback");
    std::optional<TrackingAuthorizationStatus> parsed = ParseTrackingAuthorizationStatus(status);
    if (!parsed) Engine::Log::Warning("[INTEGRATION] -> Unknown tracking authorization status \"{}\"", status);
    // The field is emptied before the call, so a second answer arriving meanwhile throws instead
    // of running the callback twice.
    TrackingAuthorizationDelegate callback = std::move(_callback);
    _callback = nullptr;
    callback(parsed.value_or(TrackingAuthorizationStatus::NotDetermined));
    Engine::GameObject::Destroy(&GetGameObject());
}

}  // namespace Orbel::Client::Integration::Runtime::Utils
