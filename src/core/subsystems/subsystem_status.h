/*
 * Defines the stages of a subsystem's start-up and gives each one a text name.
 */
#pragma once

#include <cstdint>
#include <string_view>

namespace Core::Subsystems {

// A subsystem's start-up status; it only moves forward. Nothing reaches Controlling.
enum class SubsystemStatus : std::int32_t {
    // Values rise in start-up order.
    Offline = 0,
    NotReady = 1,
    Ready = 2,
    Started = 3,
    Running = 4,
    Controlling = 5
};

constexpr std::string_view EnumName(SubsystemStatus status)
{
    switch (status) {
    case SubsystemStatus::Offline:
        return "Offline";
    case SubsystemStatus::NotReady:
        return "NotReady";
    case SubsystemStatus::Ready:
        return "Ready";
    case SubsystemStatus::Started:
        return "Started";
    case SubsystemStatus::Running:
        return "Running";
    case SubsystemStatus::Controlling:
        return "Controlling";
    }
    // Reached only by a value outside the enumerators, such as a cast 6. Having no default label
    // lets compilers warn about an unhandled status.
    return "Unknown";
}

}  // namespace Core::Subsystems
