#pragma once
// What the SDK stand-ins are doing, as lines for the debug panel's SDK page: the house-ad
// network's fill settings and ad units (ids masked), this session's analytics events (both
// destinations, newest last), the scheduled reminders and the haptic pulses.

#include <cstdint>
#include <string>
#include <vector>

class ReportSecrets;

struct SdkState {
    // How many analytics events the page keeps (the newest).
    static constexpr std::size_t MAX_EVENTS = 200;

    std::vector<std::string> adSettings;
    std::vector<std::string> adUnits;
    std::vector<std::string> analyticsEvents;
    std::vector<std::string> reminders;
    std::string hapticsSummary;
    std::vector<std::string> recentPulses;

    static SdkState Collect(const ReportSecrets& secrets);

    // When this run started, in milliseconds since 1970 UTC: events before it belong to earlier
    // sessions.
    static std::int64_t SessionStartMilliseconds();
    // The JSON lines of an analytics file (plus lines still buffered) written in this session,
    // as "<destination> <event> <parameters>", oldest first, at most MAX_EVENTS.
    static std::vector<std::string> SessionEvents(
        const std::string& destination, const std::string& fileText, std::int64_t sinceMilliseconds);
};
