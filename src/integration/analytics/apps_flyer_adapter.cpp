/*
 * Passes the session setting to the AppsFlyer SDK and forwards custom events, flattened into key
 * and text pairs by ValueText.
 */
#include "integration/analytics/apps_flyer_adapter.h"

#include "engine/log.h"
#include "integration/settings/integration_settings.h"
#include "sdk/appsflyer/apps_flyer.h"

#include <fmt/format.h>

namespace Orbel::Client::Integration::Runtime::Analytics {

void AppsFlyerAdapter::Initialize(const Settings::IntegrationSettings& settings)
{
    Sdk::AppsFlyer::AppsFlyer::SetMinTimeBetweenSessions(settings.appsFlyerSessionTimeoutSec);
}

std::string AppsFlyerAdapter::ValueText(const EventParams& value)
{
    if (value.is_string()) return value.get<std::string>();
    if (value.is_boolean()) return Engine::BoolText(value.get<bool>());
    // Tested before is_number_integer, which is true for unsigned values too: 18446744073709551615
    // read as int64_t would print as -1.
    if (value.is_number_unsigned()) return fmt::format("{}", value.get<std::uint64_t>());
    if (value.is_number_integer()) return fmt::format("{}", value.get<std::int64_t>());
    if (value.is_number_float()) return fmt::format("{}", value.get<double>());
    if (value.is_null()) return {};
    // Arrays and objects end up here as compact one-line JSON; the replace handler substitutes
    // invalid UTF-8, where the default handler would throw.
    return value.dump(-1, ' ', false, EventParams::error_handler_t::replace);
}

void AppsFlyerAdapter::CustomEvent(const std::string& eventName, const EventParams& eventParams, bool)
{
    Sdk::AppsFlyer::StringMap values;
    // Null parameters leave the list empty, and the event is still sent.
    if (eventParams.is_object())
        for (const auto& [key, value] : eventParams.items()) values.emplace_back(key, ValueText(value));
    Sdk::AppsFlyer::AppsFlyer::SendEvent(eventName, values);
}

}  // namespace Orbel::Client::Integration::Runtime::Analytics
