/*
 * Converts statuses to names and back through one table indexed by the enum's value.
 */
#include "integration/utils/tracking_authorization_status.h"

#include <array>

namespace Orbel::Client::Integration::Runtime::Utils {
namespace {
// The order must follow the enum's values, since both directions use the index.
constexpr std::array<const char*, 4> NAMES = {"NotDetermined", "Restricted", "Denied", "Authorized"};
}

const char* TrackingAuthorizationStatusName(TrackingAuthorizationStatus status)
{
    // A negative value becomes huge when unsigned, so one comparison rejects both ends.
    auto i = static_cast<std::size_t>(status);
    return i < NAMES.size() ? NAMES[i] : "NotDetermined";
}

std::optional<TrackingAuthorizationStatus> ParseTrackingAuthorizationStatus(std::string_view name)
{
    for (std::size_t i = 0; i < NAMES.size(); ++i)
        if (name == NAMES[i]) return static_cast<TrackingAuthorizationStatus>(i);
    return std::nullopt;
}

}  // namespace Orbel::Client::Integration::Runtime::Utils
