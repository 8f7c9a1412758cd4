#pragma once
// The attribution SDK (AppsFlyer) as the game sees it, and its desktop stand-in.
//
// Like the vendor's SDK it is a static facade started by a launcher component. Every event sent
// after the start becomes one JSON line
//   {"timestamp":<ms since 1970 UTC>,"event":"<name>","parameters":{"key":"text",...}}
// in analytics/appsflyer.jsonl of the data folder, buffered and written in batches, on
// FlushEvents, when the application pauses, on Shutdown and at exit. The developer key and the
// application id are never logged in the clear. Main thread only.

#include "engine/component.h"

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace Sdk::AppsFlyer {

// Event values as text, in the order they were added.
using StringMap = std::vector<std::pair<std::string, std::string>>;

class AppsFlyer {
public:
    static constexpr const char* FILE_NAME = "analytics/appsflyer.jsonl";

    static void InitSDK(const std::string& devKey, const std::string& appId);
    // Starts the SDK: from now on events are written to the data folder of this moment.
    static void StartSDK();
    static void SetMinTimeBetweenSessions(int seconds);
    static void SendEvent(const std::string& eventName, const StringMap& eventValues);
    // Writes the buffered events now (the launcher calls it on pause).
    static void FlushEvents();
    // Writes what is buffered and forgets the start (application exit, end of a test).
    static void Shutdown();

    static bool IsStarted();
    static int MinTimeBetweenSessions();
    static std::filesystem::path File();
    static std::size_t PendingLines();
};

// The launcher: configured while its object is inactive, it starts the SDK when the object
// becomes active, and flushes the events when the application pauses and when it goes away.
class AppsFlyerLauncher final : public Engine::Component {
public:
    std::string devKey;
    std::string appId;
    bool getConversionData = true;

    void Awake() override;
    void OnApplicationPause(bool paused) override;
    void OnDestroy() override;
};

}  // namespace Sdk::AppsFlyer
