/*
 * Reads a JSON description of a network and answers reachability and ping queries from it.
 * InstallDevelopmentNetwork reads the file, Parse turns it into an initial state plus changes
 * sorted by time, and a DevelopmentNetwork holding them becomes the engine's provider. From then
 * on each query works out the state afresh from the real time since start-up, so nothing has to be
 * updated between queries.
 */
#include "sdk/network/development_network.h"

#include "engine/fake_network_provider.h"
#include "engine/log.h"
#include "engine/network_status.h"
#include "engine/time.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <fstream>
#include <sstream>

namespace Sdk::Network {

// Replays the changes over the initial state and stops at the first one later than `seconds`,
// which relies on Parse having sorted them. A flag a change does not set stays as it was. Starting
// offline with pings answered, with reachable at 20 and no pings at 40: At(30) is reachable and
// answering, At(40) is reachable but silent, since a change counts from its exact moment.
NetworkState NetworkSettings::At(double seconds) const
{
    NetworkState state = initial;
    for (const Change& c : changes) {
        if (c.atSeconds > seconds) break;
        if (c.reachable) state.reachable = *c.reachable;
        if (c.answersPings) state.answersPings = *c.answersPings;
    }
    return state;
}

std::optional<NetworkSettings> NetworkSettings::Parse(std::string_view text, std::string_view source)
{
    auto fail = [&](std::string_view reason) {
        Engine::Log::Error("[Network] {} is damaged ({}); the system's network is used", source, reason);
        return std::nullopt;
    };
    // The false turns parse exceptions off: bad text gives a discarded value, checked next.
    const nlohmann::json json = nlohmann::json::parse(text, nullptr, false);
    if (json.is_discarded() || !json.is_object()) return fail("not a JSON object");
    // Succeeds for a missing key too and leaves `into` empty, so absent differs from false; only a
    // non-boolean fails.
    auto readFlag = [](const nlohmann::json& object, const char* key, std::optional<bool>& into) {
        auto it = object.find(key);
        if (it == object.end()) return true;
        if (!it->is_boolean()) return false;
        into = it->get<bool>();
        return true;
    };
    NetworkSettings s;
    std::optional<bool> reachable, answers;
    if (!readFlag(json, "reachable", reachable) || !readFlag(json, "answersPings", answers))
        return fail("\"reachable\" and \"answersPings\" must be true or false");
    s.initial.reachable = reachable.value_or(true);
    s.initial.answersPings = answers.value_or(true);
    if (auto it = json.find("changes"); it != json.end()) {
        if (!it->is_array()) return fail("\"changes\" must be a list");
        for (const nlohmann::json& entry : *it) {
            Change c;
            if (!entry.is_object() || !entry.contains("atSeconds") || !entry["atSeconds"].is_number()
                || entry["atSeconds"].get<double>() < 0)
                return fail("each change needs \"atSeconds\", a number from 0");
            c.atSeconds = entry["atSeconds"].get<double>();
            if (!readFlag(entry, "reachable", c.reachable) || !readFlag(entry, "answersPings", c.answersPings))
                return fail("a change's \"reachable\" and \"answersPings\" must be true or false");
            s.changes.push_back(c);
        }
        // Stable, so of two changes at the same moment the one later in the file is applied last
        // and wins.
        std::stable_sort(s.changes.begin(), s.changes.end(),
            [](const Change& a, const Change& b) { return a.atSeconds < b.atSeconds; });
    }
    return s;
}

DevelopmentNetwork::DevelopmentNetwork(NetworkSettings settings)
    : _settings(std::move(settings))
{
}

NetworkState DevelopmentNetwork::Now() const { return _settings.At(Engine::Time::RealtimeSinceStartupAsDouble()); }

Engine::NetworkReachability DevelopmentNetwork::Reachability()
{
    return Now().reachable ? Engine::NetworkReachability::ReachableViaLocalAreaNetwork
                           : Engine::NetworkReachability::NotReachable;
}

std::shared_ptr<Engine::PingOperation> DevelopmentNetwork::StartPing(const std::string& address)
{
    // One snapshot serves both flags. A ping needs both, so it fails on an unreachable network
    // even when answersPings is true.
    const NetworkState state = Now();
    // Answered at the first poll, or failed at once: nothing leaves the machine.
    return std::make_shared<Engine::FakePingOperation>(address, 0, 10, !(state.reachable && state.answersPings));
}

bool InstallDevelopmentNetwork(const std::filesystem::path& dataFolder)
{
    const std::filesystem::path file = dataFolder / NetworkSettings::FILE_NAME;
    std::ifstream in(file, std::ios::binary);
    if (!in) return false;
    std::stringstream text;
    text << in.rdbuf();
    std::optional<NetworkSettings> settings = NetworkSettings::Parse(text.str(), file.string());
    if (!settings) return false;
    Engine::Log::Info("[Network] Development settings from {}: reachable {}, answers pings {}, {} changes",
        file.string(), Engine::BoolText(settings->initial.reachable), Engine::BoolText(settings->initial.answersPings),
        settings->changes.size());
    // The settings are moved from here, so the log line above has to read them first.
    Engine::NetworkStatus::SetProvider(std::make_unique<DevelopmentNetwork>(std::move(*settings)));
    return true;
}

}  // namespace Sdk::Network
