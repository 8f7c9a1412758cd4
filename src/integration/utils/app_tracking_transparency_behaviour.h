#pragma once
// The receiver of a native tracking prompt's answer: it holds the request's callback, turns the
// answer (a status's value name) into a TrackingAuthorizationStatus, calls the callback and then
// destroys its own object.

#include "engine/component.h"
#include "integration/utils/tracking_authorization_status.h"

#include <string>

namespace Orbel::Client::Integration::Runtime::Utils {

class AppTrackingTransparencyBehaviour final : public Engine::Component {
public:
    void SetCallback(TrackingAuthorizationDelegate callback) { _callback = std::move(callback); }
    // Throws std::invalid_argument naming "status" for an empty status, "_callback" when no
    // callback is stored. An unknown name is answered as NotDetermined, with a warning.
    void OnTrackingAuthorizationStatusReceived(const std::string& status);

private:
    TrackingAuthorizationDelegate _callback;
};

}  // namespace Orbel::Client::Integration::Runtime::Utils
