#pragma once
// The answer of a tracking-authorization request.

#include <functional>
#include <optional>
#include <string_view>

namespace Orbel::Client::Integration::Runtime::Utils {

enum class TrackingAuthorizationStatus { NotDetermined = 0, Restricted = 1, Denied = 2, Authorized = 3 };

using TrackingAuthorizationDelegate = std::function<void(TrackingAuthorizationStatus)>;

// "NotDetermined", "Restricted", "Denied", "Authorized".
const char* TrackingAuthorizationStatusName(TrackingAuthorizationStatus status);
// The status of that value name, or nullopt.
std::optional<TrackingAuthorizationStatus> ParseTrackingAuthorizationStatus(std::string_view name);

}  // namespace Orbel::Client::Integration::Runtime::Utils
