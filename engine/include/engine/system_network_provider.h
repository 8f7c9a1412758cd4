#pragma once
// The network provider of a desktop system.
//
// Reachability: a local area network when any interface other than loopback is up and running
// with an IP address; otherwise not reachable. (A desktop has no carrier data network.)
//
// Ping: an ICMP echo through a datagram ICMP socket where the system allows unprivileged pings,
// else through a raw ICMP socket where the process may open one. When neither socket can be had,
// or no echo reply has come within `icmpAloneMs`, a non-blocking TCP connect to `tcpPort` runs as
// well; the host counts as answering when it accepts OR refuses the connection (a refusal is an
// answer from the host). Everything is non-blocking and advanced by PingOperation::IsDone().

#include "engine/network_provider.h"

#include <cstdint>

namespace Engine {

struct SystemNetworkOptions {
    bool useIcmp = true;
    bool useTcp = true;
    std::uint16_t tcpPort = 80;
    int icmpAloneMs = 1000;  // how long an ICMP echo may go unanswered before TCP joins in
    int giveUpMs = 10000;    // the request's own time limit; callers usually give up sooner
};

class SystemNetworkProvider final : public INetworkProvider {
public:
    SystemNetworkProvider() = default;
    explicit SystemNetworkProvider(const SystemNetworkOptions& options)
        : _options(options)
    {
    }

    NetworkReachability Reachability() override;
    std::shared_ptr<PingOperation> StartPing(const std::string& address) override;

    const SystemNetworkOptions& Options() const { return _options; }

private:
    SystemNetworkOptions _options;
};

}  // namespace Engine
