/*
 * Records attribution events as JSON lines through static methods that share one lazily created
 * State. The launcher component drives the usual order: Awake sets the keys and starts, then pause
 * and destruction flush. StartSDK opens the file and registers a close hook with the runtime, and
 * SendEvent drops events until that start has happened. Shutdown syncs and clears the start, so a
 * later StartSDK opens the file afresh.
 */
#include "sdk/appsflyer/apps_flyer.h"

#include "engine/data_folder.h"
#include "engine/log.h"
#include "engine/runtime.h"
#include "engine/time.h"
#include "sdk/appmetrica/json_lines_file.h"
#include "sdk/appmetrica/secret_text.h"

#include <nlohmann/json.hpp>

namespace Sdk::AppsFlyer {
namespace {

struct State {
    std::string devKey;
    std::string appId;
    bool started = false;
    bool shutdownHooked = false;
    int minTimeBetweenSessions = 5;
    JsonLinesFile lines{"[AppsFlyer] "};
};

State& S()
{
    // Never destroyed: the run flushes the file explicitly when it closes.
    static State* state = new State;
    return *state;
}

}  // namespace

void AppsFlyer::InitSDK(const std::string& devKey, const std::string& appId)
{
    S().devKey = devKey;
    S().appId = appId;
    Engine::Log::Info("[AppsFlyer] Init with dev key {}, app id {}", MaskSecret(devKey), MaskSecret(appId));
}

void AppsFlyer::StartSDK()
{
    State& s = S();
    // A repeated start keeps the file chosen by the first one, even if the data folder has changed
    // since.
    if (s.started) return;
    s.started = true;
    s.lines.Open(Engine::DataFolder::Path() / FILE_NAME);
    // A normal exit runs the runtime's close hooks once the world is gone.
    if (!s.shutdownHooked && Engine::Runtime::HasCurrent()) {
        // Stops a later start from adding a second hook; Shutdown clears it, so the next start
        // registers with the runtime current by then.
        s.shutdownHooked = true;
        Engine::Runtime::Current().AddCloseHook([] { S().lines.Sync(); });
    }
    Engine::Log::Info("[AppsFlyer] Started");
}

void AppsFlyer::SetMinTimeBetweenSessions(int seconds) { S().minTimeBetweenSessions = seconds; }

void AppsFlyer::SendEvent(const std::string& eventName, const StringMap& eventValues)
{
    State& s = S();
    if (!s.started) {
        Engine::Log::Warning("[AppsFlyer] SendEvent before StartSDK: \"{}\" dropped", eventName);
        return;
    }
    nlohmann::ordered_json line;
    line["timestamp"] = Engine::Time::UtcNowMilliseconds();
    line["event"] = eventName;
    // The reference points into line, so the loop fills the stored object directly. Add no further
    // key to line while it is in use: ordered_json keeps its members in a vector, and growth would
    // leave the reference dangling.
    nlohmann::ordered_json& parameters = line["parameters"] = nlohmann::ordered_json::object();
    // A repeated key keeps its first position and takes the last value.
    for (const auto& [key, value] : eventValues) parameters[key] = value;
    // The replace handler keeps invalid UTF-8 in an event value from throwing here.
    s.lines.Append(line.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace));
}

void AppsFlyer::FlushEvents() { S().lines.Sync(); }

void AppsFlyer::Shutdown()
{
    State& s = S();
    s.lines.Sync();
    // The keys stay stored; only the start, the hook flag and the session interval go back to
    // their defaults.
    s.started = false;
    s.shutdownHooked = false;
    s.minTimeBetweenSessions = 5;
}

bool AppsFlyer::IsStarted() { return S().started; }
int AppsFlyer::MinTimeBetweenSessions() { return S().minTimeBetweenSessions; }
std::filesystem::path AppsFlyer::File() { return S().lines.File(); }
std::size_t AppsFlyer::PendingLines() { return S().lines.PendingLines(); }

void AppsFlyerLauncher::Awake()
{
    AppsFlyer::InitSDK(devKey, appId);
    AppsFlyer::StartSDK();
    // The desktop has no install referrer: every install is organic.
    if (getConversionData) Engine::Log::Info("[AppsFlyer] Conversion data: af_status Organic");
}

void AppsFlyerLauncher::OnApplicationPause(bool paused)
{
    if (paused) AppsFlyer::FlushEvents();
}

void AppsFlyerLauncher::OnDestroy() { AppsFlyer::FlushEvents(); }

}  // namespace Sdk::AppsFlyer
