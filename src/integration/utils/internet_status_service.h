#pragma once
// The internet monitor: every few seconds it checks the platform's reachability and pings a
// well-known host, and keeps the result as IsConnectedToInternet. Rewarded ads are refused while
// it is false, and the ad analytics report it as "connection".
//
// The ping target comes from the build (SKYHOP_PING_ADDRESS); this repository's default is the
// loopback address, so no run sends anything off the machine. The ping's time-out is measured on
// game time. Lives on the integration host object for the whole run.

#include "engine/component.h"
#include "engine/network_provider.h"
#include "integration/utils/multicast.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#ifndef SKYHOP_PING_ADDRESS
#define SKYHOP_PING_ADDRESS "127.0.0.1"
#endif

namespace Orbel::Client::Integration::Runtime::Utils {

class InternetStatusService final : public Engine::Component {
public:
    // Numeric IPv4 address of an always-reachable host.
    static constexpr const char* pingAddress = SKYHOP_PING_ADDRESS;
    // Both the pause between checks and the ping's time-out, in seconds of game time.
    static constexpr float poolingRate = 3.0f;

    // The live instance, or nullptr.
    static InternetStatusService* Instance();

    // The last result; false until the first check has finished.
    bool IsConnectedToInternet() const { return _isConnected; }

    // Raised with the new value when the result changes. Subscribing returns an id for
    // unsubscribing.
    using ChangeHandler = std::function<void(bool)>;
    std::uint64_t SubscribeConnectionStatusChange(ChangeHandler handler);
    void UnsubscribeConnectionStatusChange(std::uint64_t id);

    // The echo request in flight (null between checks) and when it was sent.
    const std::shared_ptr<Engine::PingOperation>& Ping() const { return _ping; }
    float PingStartTime() const { return _pingStartTime; }

    void Awake() override;
    void OnDestroy() override;

private:
    void SetIsConnectedToInternet(bool connected);
    Engine::Routine Monitor_co();
    Engine::Routine Check_co();

    std::shared_ptr<Engine::PingOperation> _ping;
    float _pingStartTime = 0;
    bool _isConnected = false;
    std::uint64_t _nextHandlerId = 1;
    std::vector<std::pair<std::uint64_t, ChangeHandler>> _onConnectionStatusChange;
};

}  // namespace Orbel::Client::Integration::Runtime::Utils
