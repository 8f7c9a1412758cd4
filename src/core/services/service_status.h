#pragma once

#include <cstdint>
#include <string_view>

namespace Core::Services {

// A service's start-up status; it only moves forward.
enum class ServiceStatus : std::int32_t { Offline = 0, Ready = 1, Running = 2 };

constexpr std::string_view EnumName(ServiceStatus status)
{
    switch (status) {
    case ServiceStatus::Offline:
        return "Offline";
    case ServiceStatus::Ready:
        return "Ready";
    case ServiceStatus::Running:
        return "Running";
    }
    return "Unknown";
}

}  // namespace Core::Services
