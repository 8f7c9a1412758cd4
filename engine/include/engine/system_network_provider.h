#pragma once
// The network provider of a desktop system.
//
// Reachability: a local area network when any interface other than loopback is up and running
// with an IP address; otherwise not reachable. (A desktop has no carrier data network.) The
// interfaces are read again only when the system reports a change of a link or an address (a
// routing socket listens for them), so a check costs one non-blocking read; where that socket
// cannot be had they are read at every call.
//
// Ping: an ICMP echo through a datagram ICMP socket where the system allows unprivileged pings,
// else through a raw ICMP socket where the process may open one. When neither socket can be had,
// or no echo reply has come within `icmpAloneMs`, a non-blocking TCP connect to `tcpPort` runs as
// well; the host counts as answering when it accepts OR refuses the connection (a refusal is an
// answer from the host). Everything is non-blocking and advanced by PingOperation::IsDone().

#include "engine/network_provider.h"

#include <cstddef>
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
    ~SystemNetworkProvider() override;
    SystemNetworkProvider(const SystemNetworkProvider&) = delete;
    SystemNetworkProvider& operator=(const SystemNetworkProvider&) = delete;

    NetworkReachability Reachability() override;
    std::shared_ptr<PingOperation> StartPing(const std::string& address) override;

    const SystemNetworkOptions& Options() const { return _options; }
    // How many times the interfaces were read, and whether changes are listened for (tests).
    std::size_t InterfaceReads() const { return _interfaceReads; }
    bool WatchesInterfaces() const { return _watch >= 0; }

private:
    // True when the interfaces must be read: the first time, after a reported change, or
    // always when no routing socket can be had.
    bool InterfacesMayHaveChanged();

    SystemNetworkOptions _options;
    int _watch = -2;  // the routing socket; -2 not opened yet, -1 unavailable
    bool _known = false;
    NetworkReachability _last = NetworkReachability::NotReachable;
    std::size_t _interfaceReads = 0;
};

}  // namespace Engine
