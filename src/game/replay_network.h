#pragma once
// The network's answers as a recording keeps them, and played back.
//
// RecordingNetwork sits in front of the provider the run uses and writes down, by frame (the
// frames the world has completed when asked), each reachability the game was told when it
// changed, and for each ping in the order started: the frame it started, the frame it was seen
// answered or failed, and its round-trip time. ReplayNetwork answers a replay from such a record
// instead of asking anything: the same reachability from the same frames, the n-th ping answered
// or failed at the frame the n-th one was. A ping still out at the recording's end never answers.
//
//   {"reachability": [[0, "ReachableViaLocalAreaNetwork"], [412, "NotReachable"]],
//    "pings": [{"frame": 31, "done": 32, "timeMs": 1}, {"frame": 91, "failed": 120}]}

#include "engine/network_provider.h"

#include <nlohmann/json.hpp>

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Replays {

struct NetworkRecord {
    struct Ping {
        int frame = 0;
        std::optional<int> done, failed;
        int timeMs = -1;
    };
    std::vector<std::pair<int, Engine::NetworkReachability>> reachability;
    std::vector<std::shared_ptr<Ping>> pings;

    nlohmann::json ToJson() const;
    // Nullopt with the reason in `error` for a malformed record.
    static std::optional<NetworkRecord> FromJson(const nlohmann::json& value, std::string& error);
};

class RecordingNetwork final : public Engine::INetworkProvider {
public:
    RecordingNetwork(std::unique_ptr<Engine::INetworkProvider> inner, std::shared_ptr<NetworkRecord> record);
    Engine::NetworkReachability Reachability() override;
    std::shared_ptr<Engine::PingOperation> StartPing(const std::string& address) override;

private:
    std::unique_ptr<Engine::INetworkProvider> _inner;
    std::shared_ptr<NetworkRecord> _record;
};

class ReplayNetwork final : public Engine::INetworkProvider {
public:
    explicit ReplayNetwork(NetworkRecord record);
    Engine::NetworkReachability Reachability() override;
    std::shared_ptr<Engine::PingOperation> StartPing(const std::string& address) override;

private:
    NetworkRecord _record;
    std::size_t _nextPing = 0;
};

// Puts a RecordingNetwork in front of the run's provider; returns the record it fills.
std::shared_ptr<NetworkRecord> RecordNetwork();
// A replay's network: answers from `record` from now on.
void ReplayNetworkFrom(NetworkRecord record);

}  // namespace Replays
