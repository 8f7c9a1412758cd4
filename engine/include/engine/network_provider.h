#pragma once
// The platform's view of the network: whether any network is reachable, and pings.
// NetworkStatus (network_status.h) holds the provider the game uses; tests install
// FakeNetworkProvider (fake_network_provider.h) there.

#include <memory>
#include <string>

namespace Engine {

enum class NetworkReachability { NotReachable, ReachableViaCarrierDataNetwork, ReachableViaLocalAreaNetwork };

// "NotReachable", "ReachableViaCarrierDataNetwork", "ReachableViaLocalAreaNetwork".
const char* NetworkReachabilityName(NetworkReachability reachability);

// One echo request in flight. Shared between the provider and the caller; dropping the last
// reference gives the request up and releases its socket.
class PingOperation {
public:
    virtual ~PingOperation() = default;
    // True once the address has answered. Never blocks: meant to be polled once a frame, and each
    // call is what moves the request on.
    virtual bool IsDone() = 0;
    // The round-trip time in milliseconds once answered; -1 before that and after a failure.
    // Measured when IsDone() noticed the answer, so it is as coarse as the polling.
    virtual int TimeMs() const = 0;
    // True when the request gave up without an answer (unusable address, no route, its own time
    // limit passed). A failed request never becomes done.
    virtual bool HasFailed() const = 0;
    virtual const std::string& Address() const = 0;
};

class INetworkProvider {
public:
    virtual ~INetworkProvider() = default;
    virtual NetworkReachability Reachability() = 0;
    // Starts a ping to a numeric IPv4 or IPv6 address (no name lookups). Never null: an address
    // that cannot be pinged gives an operation that has already failed.
    virtual std::shared_ptr<PingOperation> StartPing(const std::string& address) = 0;
};

}  // namespace Engine
