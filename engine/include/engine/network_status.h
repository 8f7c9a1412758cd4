#pragma once
// The network provider the whole program uses. The system provider (system_network_provider.h)
// is installed on first use; tests install a FakeNetworkProvider with SetProvider.

#include "engine/network_provider.h"

#include <memory>
#include <string>

namespace Engine {

class NetworkStatus {
public:
    // The current provider; valid until the next SetProvider.
    static INetworkProvider& Provider();
    // Installs `provider` and returns the one it replaces (null if none was made yet).
    // Null installs a fresh system provider.
    static std::unique_ptr<INetworkProvider> SetProvider(std::unique_ptr<INetworkProvider> provider);

    static NetworkReachability Reachability() { return Provider().Reachability(); }
    static std::shared_ptr<PingOperation> StartPing(const std::string& address)
    {
        return Provider().StartPing(address);
    }
};

}  // namespace Engine
