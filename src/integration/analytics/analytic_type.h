#pragma once
// The destinations of an analytics event, as a set of bits: an adapter receives an event when
// its own type and the requested one share a bit.

namespace Orbel::Client::Integration::Runtime::Analytics {

enum class AnalyticType { None = 0, AppMetrica = 1, AppsFlyer = 2, All = 3 };

constexpr bool SharesDestination(AnalyticType a, AnalyticType b)
{
    return (static_cast<int>(a) & static_cast<int>(b)) != 0;
}

// The value's name: "None", "AppMetrica", "AppsFlyer", "All".
const char* AnalyticTypeName(AnalyticType type);

}  // namespace Orbel::Client::Integration::Runtime::Analytics
