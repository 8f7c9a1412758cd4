/*
 * Holds the one network provider of the process and gives reachability values their names.
 * Provider() creates the system provider on first use, unless SetProvider has installed another.
 */
#include "engine/network_status.h"

#include "engine/system_network_provider.h"

namespace Engine {
namespace {

std::unique_ptr<INetworkProvider>& Current()
{
    static std::unique_ptr<INetworkProvider> provider;
    return provider;
}

}  // namespace

const char* NetworkReachabilityName(NetworkReachability reachability)
{
    switch (reachability) {
    case NetworkReachability::NotReachable:
        return "NotReachable";
    case NetworkReachability::ReachableViaCarrierDataNetwork:
        return "ReachableViaCarrierDataNetwork";
    case NetworkReachability::ReachableViaLocalAreaNetwork:
        return "ReachableViaLocalAreaNetwork";
    }
    return "NotReachable";
}

INetworkProvider& NetworkStatus::Provider()
{
    std::unique_ptr<INetworkProvider>& provider = Current();
    if (!provider) provider = std::make_unique<SystemNetworkProvider>();
    return *provider;
}

// Passing null installs a new system provider. The result is null when no provider existed yet;
// otherwise the caller now owns the old one, and references from Provider() die with it.
std::unique_ptr<INetworkProvider> NetworkStatus::SetProvider(std::unique_ptr<INetworkProvider> provider)
{
    std::unique_ptr<INetworkProvider> previous = std::move(Current());
    Current() = provider ? std::move(provider) : std::make_unique<SystemNetworkProvider>();
    return previous;
}

}  // namespace Engine
