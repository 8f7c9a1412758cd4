#pragma once
// The desktop stand-in for the platform's network: a development setting in the data folder,
// sdk/network.json, makes the game see a network a tester chooses instead of the machine's own.
// Read once at start-up; without the file the system's network is used.
//
//   {"reachable": false, "answersPings": true,
//    "changes": [{"atSeconds": 20, "reachable": true}, {"atSeconds": 40, "answersPings": false}]}
//
// `reachable`: whether the platform reports a network (local area) or none; `answersPings`:
// whether pings are answered (at once) or fail. `changes` switch either from a moment of real
// time since start-up on, so one run can start offline, lose the connection and get it back.
// Nothing is sent anywhere while the setting is in use. A damaged file logs one error and the
// system's network is used.

#include "engine/network_provider.h"

#include <filesystem>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

namespace Sdk::Network {

struct NetworkState {
    bool reachable = true;
    bool answersPings = true;
};

struct NetworkSettings {
    static constexpr const char* FILE_NAME = "sdk/network.json";

    struct Change {
        double atSeconds = 0;
        std::optional<bool> reachable;
        std::optional<bool> answersPings;
    };
    NetworkState initial;
    std::vector<Change> changes;  // by time

    // The state at `seconds` of real time since start-up.
    NetworkState At(double seconds) const;
    // Null when the text is damaged (logged, naming `source`).
    static std::optional<NetworkSettings> Parse(std::string_view text, std::string_view source);
};

class DevelopmentNetwork final : public Engine::INetworkProvider {
public:
    explicit DevelopmentNetwork(NetworkSettings settings);
    Engine::NetworkReachability Reachability() override;
    std::shared_ptr<Engine::PingOperation> StartPing(const std::string& address) override;

private:
    NetworkState Now() const;
    NetworkSettings _settings;
};

// Installs the stand-in when the data folder holds the setting; returns whether it did.
bool InstallDevelopmentNetwork(const std::filesystem::path& dataFolder);

}  // namespace Sdk::Network
