/*
 * Answers reachability from the host's interface list and pings numeric addresses without blocking
 * the caller. A ping sends one ICMP echo and adds a TCP connection attempt when ICMP is
 * unavailable or stays silent; each IsDone call moves it forward until a reply, a failure or the
 * time limit. Reachability keeps its last result and reads the interfaces again when a netlink
 * socket reports a change, or at each call when that socket cannot be had.
 */
#include "engine/system_network_provider.h"

#include "engine/log.h"

#include <arpa/inet.h>
#include <ifaddrs.h>
#include <linux/netlink.h>
#include <linux/rtnetlink.h>
#include <net/if.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <set>
#include <string_view>
#include <utility>

namespace Engine {
namespace {

using Clock = std::chrono::steady_clock;

// The type bytes differ between the two families, so both StartIcmp and PollIcmp choose by
// _target.family.
constexpr std::uint8_t ECHO_REQUEST_V4 = 8;
constexpr std::uint8_t ECHO_REPLY_V4 = 0;
constexpr std::uint8_t ECHO_REQUEST_V6 = 128;
constexpr std::uint8_t ECHO_REPLY_V6 = 129;
constexpr std::size_t ICMP_HEADER_SIZE = 8;
// Replies read per poll at most: a raw socket sees every ICMP packet of the host, and one poll
// must stay cheap even when many arrive.
constexpr int MAX_PACKETS_PER_POLL = 32;

// Sole owner of a descriptor, with -1 meaning none. Moving leaves -1 behind, so a descriptor is
// closed once, and an early return closes a local socket by itself.
class Socket {
public:
    Socket() = default;
    explicit Socket(int fd)
        : _fd(fd)
    {
    }
    Socket(Socket&& other) noexcept
        : _fd(std::exchange(other._fd, -1))
    {
    }
    Socket& operator=(Socket&& other) noexcept
    {
        if (this != &other) {
            Close();
            _fd = std::exchange(other._fd, -1);
        }
        return *this;
    }
    Socket(const Socket&) = delete;
    Socket& operator=(const Socket&) = delete;
    ~Socket() { Close(); }

    int Fd() const { return _fd; }
    bool IsOpen() const { return _fd >= 0; }
    void Close()
    {
        if (_fd >= 0) ::close(_fd);
        _fd = -1;
    }

private:
    int _fd = -1;
};

struct Target {
    sockaddr_storage address{};
    socklen_t length = 0;
    int family = AF_UNSPEC;
};

// Numeric addresses only: a name would need a lookup, which blocks and sends traffic of its own.
bool ParseNumericAddress(std::string_view text, Target& target)
{
    // inet_pton needs a terminated string, which a string_view does not promise.
    std::string plain(text);
    // Accepts the bracketed form used in URLs: "[::1]" becomes "::1". A bare "[]" is left as it is
    // and fails to parse.
    if (plain.size() > 2 && plain.front() == '[' && plain.back() == ']') plain = plain.substr(1, plain.size() - 2);
    auto* v4 = reinterpret_cast<sockaddr_in*>(&target.address);
    if (::inet_pton(AF_INET, plain.c_str(), &v4->sin_addr) == 1) {
        v4->sin_family = AF_INET;
        target.length = sizeof(sockaddr_in);
        target.family = AF_INET;
        return true;
    }
    auto* v6 = reinterpret_cast<sockaddr_in6*>(&target.address);
    if (::inet_pton(AF_INET6, plain.c_str(), &v6->sin6_addr) == 1) {
        v6->sin6_family = AF_INET6;
        target.length = sizeof(sockaddr_in6);
        target.family = AF_INET6;
        return true;
    }
    return false;
}

// Compares family and address only; ports play no part.
bool SameHost(const sockaddr_storage& a, const Target& target)
{
    if (a.ss_family != target.family) return false;
    if (target.family == AF_INET)
        return reinterpret_cast<const sockaddr_in&>(a).sin_addr.s_addr
            == reinterpret_cast<const sockaddr_in&>(target.address).sin_addr.s_addr;
    return std::memcmp(&reinterpret_cast<const sockaddr_in6&>(a).sin6_addr,
               &reinterpret_cast<const sockaddr_in6&>(target.address).sin6_addr, sizeof(in6_addr))
        == 0;
}

// One's-complement sum of big-endian 16-bit words, inverted. Carries are folded back in: 0xFFFF +
// 0x0002 = 0x10001 folds to 0x0002, giving 0xFFFD. An odd last byte counts as the high half of a
// word. The packet's checksum field must still be zero when this runs.
std::uint16_t InternetChecksum(const unsigned char* data, std::size_t size)
{
    std::uint32_t sum = 0;
    for (std::size_t i = 0; i + 1 < size; i += 2) sum += static_cast<std::uint32_t>(data[i] << 8 | data[i + 1]);
    if (size % 2) sum += static_cast<std::uint32_t>(data[size - 1] << 8);
    while (sum >> 16) sum = (sum & 0xFFFF) + (sum >> 16);
    return static_cast<std::uint16_t>(~sum);
}

std::uint16_t NextEchoId()
{
    // Starting from the low 16 bits of the process id makes equal ids in two processes less
    // likely; the counter wraps from 65535 to 0.
    static std::atomic<std::uint16_t> counter{static_cast<std::uint16_t>(::getpid())};
    return counter.fetch_add(1);
}

void WarnOnceAboutAddress(const std::string& address)
{
    static std::set<std::string> warned;
    // insert reports true only for an address not seen before, so a caller that keeps retrying a
    // bad one gets a single line.
    if (warned.insert(address).second)
        Log::Warning("[NetworkStatus] Cannot ping '{}': only numeric IPv4 and IPv6 addresses are accepted", address);
}

// One ping, from the first probe in the constructor to one of two final states, _answered or
// _failed. An open _icmp or _tcp means that probe is still waiting; both are closed once the ping
// is settled.
class SystemPingOperation final : public PingOperation {
public:
    SystemPingOperation(std::string address, const SystemNetworkOptions& options)
        : _address(std::move(address))
        , _options(options)
        , _start(Clock::now())
    {
        // Reads the member, because the parameter has already been moved from.
        if (!ParseNumericAddress(_address, _target)) {
            WarnOnceAboutAddress(_address);
            _failed = true;
            return;
        }
        if (_options.useIcmp) StartIcmp();
        // StartIcmp reports failure by leaving _icmp closed. In that case TCP starts right away
        // instead of after icmpAloneMs.
        if (!_icmp.IsOpen() && _options.useTcp) StartTcp();
        // StartTcp may have finished the ping already, which also leaves both sockets closed, so
        // _answered has to be checked too.
        if (!_answered && !_icmp.IsOpen() && !_tcp.IsOpen()) _failed = true;
    }

    bool IsDone() override
    {
        // A settled ping never changes again. A failed one keeps returning false, so a caller must
        // also ask HasFailed or it would wait forever.
        if (_answered || _failed) return _answered;
        if (_icmp.IsOpen() && PollIcmp()) return Finish();
        if (_tcp.IsOpen() && PollTcp()) return Finish();
        if (_answered) return true;

        const int elapsed = ElapsedMs();
        // TCP joins once, either because ICMP has closed (perhaps in the poll just above) or
        // because it has been silent for icmpAloneMs. An open ICMP socket stays in use, and the
        // first answer from either wins.
        if (_options.useTcp && !_tcpStarted && (!_icmp.IsOpen() || elapsed >= _options.icmpAloneMs)) {
            StartTcp();
            if (_answered) return true;
        }
        // With no probe left there is nothing to wait for, so the ping fails before giveUpMs is
        // reached.
        if ((!_icmp.IsOpen() && !_tcp.IsOpen()) || elapsed >= _options.giveUpMs) {
            _icmp.Close();
            _tcp.Close();
            _failed = true;
        }
        return false;
    }

    int TimeMs() const override { return _answered ? _timeMs : -1; }
    bool HasFailed() const override { return _failed; }
    const std::string& Address() const override { return _address; }

private:
    // Counted from construction to the poll that notices the answer, so it depends on how often
    // IsDone is called: a reply arriving after 12 ms but polled at 16 ms reads 16. A TCP answer
    // also includes the time spent waiting on ICMP alone.
    int ElapsedMs() const
    {
        return static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - _start).count());
    }

    bool Finish()
    {
        _timeMs = ElapsedMs();
        _answered = true;
        _icmp.Close();
        _tcp.Close();
        return true;
    }

    void StartIcmp()
    {
        const bool v4 = _target.family == AF_INET;
        const int protocol = v4 ? static_cast<int>(IPPROTO_ICMP) : static_cast<int>(IPPROTO_ICMPV6);
        // Datagram ICMP sockets need no privilege where the system allows them (ping_group_range);
        // raw sockets need CAP_NET_RAW. Either may be refused; that is not an error.
        Socket socket(::socket(_target.family, SOCK_DGRAM | SOCK_NONBLOCK | SOCK_CLOEXEC, protocol));
        // PollIcmp needs to know which kind of socket it got, since the two deliver different
        // data.
        _icmpRaw = false;
        if (!socket.IsOpen()) {
            socket = Socket(::socket(_target.family, SOCK_RAW | SOCK_NONBLOCK | SOCK_CLOEXEC, protocol));
            _icmpRaw = true;
        }
        if (!socket.IsOpen()) return;

        _echoId = NextEchoId();
        // The kernel replaces the id on datagram sockets, so the sequence has to identify the
        // reply there. It is derived from the id and thus differs between pings: id 0x1234 gives
        // 0x486E.
        _echoSequence = static_cast<std::uint16_t>(_echoId ^ 0x5A5A);
        // Zero-filled, which leaves the code and checksum fields at 0 and pads the 12 bytes of
        // text to 16.
        std::array<unsigned char, ICMP_HEADER_SIZE + 16> packet{};
        packet[0] = v4 ? ECHO_REQUEST_V4 : ECHO_REQUEST_V6;
        packet[4] = static_cast<unsigned char>(_echoId >> 8);
        packet[5] = static_cast<unsigned char>(_echoId & 0xFF);
        packet[6] = static_cast<unsigned char>(_echoSequence >> 8);
        packet[7] = static_cast<unsigned char>(_echoSequence & 0xFF);
        std::memcpy(packet.data() + ICMP_HEADER_SIZE, "skyhop-reach", 12);
        if (v4) {  // the kernel fills in the ICMPv6 checksum itself
            const std::uint16_t checksum = InternetChecksum(packet.data(), packet.size());
            packet[2] = static_cast<unsigned char>(checksum >> 8);
            packet[3] = static_cast<unsigned char>(checksum & 0xFF);
        }
        const ssize_t sent = ::sendto(socket.Fd(), packet.data(), packet.size(), MSG_DONTWAIT,
            reinterpret_cast<const sockaddr*>(&_target.address), _target.length);
        // Returning here destroys the local socket and leaves _icmp closed, which callers take as
        // ICMP being unavailable.
        if (sent != static_cast<ssize_t>(packet.size())) return;
        _icmp = std::move(socket);
    }

    // True when our echo reply has arrived. Closes the ICMP socket when it reports an error.
    bool PollIcmp()
    {
        const bool v4 = _target.family == AF_INET;
        std::array<unsigned char, 1500> buffer{};
        for (int i = 0; i < MAX_PACKETS_PER_POLL; ++i) {
            sockaddr_storage from{};
            socklen_t fromLength = sizeof(from);
            const ssize_t size = ::recvfrom(_icmp.Fd(), buffer.data(), buffer.size(), MSG_DONTWAIT,
                reinterpret_cast<sockaddr*>(&from), &fromLength);
            if (size < 0) {
                // EAGAIN means the queue is empty, and an interrupted read is tried again at the
                // next poll. Any other error ends ICMP, and IsDone may then turn to TCP in the
                // same call.
                if (errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR) _icmp.Close();
                return false;
            }
            // Raw IPv4 sockets deliver the IP header too; the others start at the ICMP header.
            std::size_t offset = 0;
            // The low four bits of the first byte give the IP header length in 32-bit words: 0x45
            // means 5 * 4 = 20 bytes.
            if (_icmpRaw && v4 && size > 0) offset = static_cast<std::size_t>(buffer[0] & 0x0F) * 4;
            // Guarantees that icmp[0] to icmp[7] lie within the received bytes.
            if (static_cast<std::size_t>(size) < offset + ICMP_HEADER_SIZE) continue;
            const unsigned char* icmp = buffer.data() + offset;
            if (icmp[0] != (v4 ? ECHO_REPLY_V4 : ECHO_REPLY_V6)) continue;
            const auto sequence = static_cast<std::uint16_t>(icmp[6] << 8 | icmp[7]);
            if (sequence != _echoSequence) continue;
            if (_icmpRaw) {
                // A raw socket sees everyone's echo replies; a datagram socket only its own
                // (the kernel rewrites the id there, so it is not compared).
                const auto id = static_cast<std::uint16_t>(icmp[4] << 8 | icmp[5]);
                if (id != _echoId || !SameHost(from, _target)) continue;
            }
            return true;
        }
        // The packet limit was reached; whatever is still queued waits for the next poll.
        return false;
    }

    void StartTcp()
    {
        // Set before anything can fail, so a ping makes one TCP attempt at most.
        _tcpStarted = true;
        Socket socket(::socket(_target.family, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0));
        if (!socket.IsOpen()) return;
        // The port is written to a copy, leaving _target as it was parsed.
        Target target = _target;
        const std::uint16_t port = htons(_options.tcpPort);
        if (target.family == AF_INET)
            reinterpret_cast<sockaddr_in&>(target.address).sin_port = port;
        else
            reinterpret_cast<sockaddr_in6&>(target.address).sin6_port = port;
        const int result = ::connect(socket.Fd(), reinterpret_cast<const sockaddr*>(&target.address), target.length);
        if (result == 0 || errno == ECONNREFUSED) {  // a refusal is the host answering too
            // Nothing was stored in _tcp; the local socket closes on return.
            Finish();
            return;
        }
        // The connection is still being set up and PollTcp will learn the outcome. On other errors
        // the socket is dropped and _tcp stays closed.
        if (errno == EINPROGRESS) _tcp = std::move(socket);
    }

    // True when the host accepted or refused the connection. Closes the socket on other errors.
    bool PollTcp()
    {
        pollfd entry{_tcp.Fd(), POLLOUT, 0};
        // A zero timeout only looks: 0 means still connecting, and an error is left for the next
        // poll.
        if (::poll(&entry, 1, 0) <= 0) return false;
        int error = 0;
        socklen_t length = sizeof(error);
        // Being writable only says that the attempt has ended; SO_ERROR tells how. Reading it also
        // clears it, so it is fetched once.
        if (::getsockopt(_tcp.Fd(), SOL_SOCKET, SO_ERROR, &error, &length) != 0) error = errno;
        if (error == 0 || error == ECONNREFUSED) return true;
        _tcp.Close();
        return false;
    }

    std::string _address;
    SystemNetworkOptions _options;
    Target _target;
    Clock::time_point _start;
    Socket _icmp;
    bool _icmpRaw = false;
    std::uint16_t _echoId = 0;
    std::uint16_t _echoSequence = 0;
    Socket _tcp;
    bool _tcpStarted = false;
    int _timeMs = -1;
    bool _answered = false;
    bool _failed = false;
};

}  // namespace

SystemNetworkProvider::~SystemNetworkProvider()
{
    if (_watch >= 0) ::close(_watch);
}

// Tells whether the interfaces must be read again. _watch is -2 before the first call, -1 when no
// netlink socket can be had, and otherwise an open descriptor.
bool SystemNetworkProvider::InterfacesMayHaveChanged()
{
    if (_watch == -2) {
        _watch = ::socket(AF_NETLINK, SOCK_RAW | SOCK_NONBLOCK | SOCK_CLOEXEC, NETLINK_ROUTE);
        sockaddr_nl local{};
        local.nl_family = AF_NETLINK;
        local.nl_groups = RTMGRP_LINK | RTMGRP_IPV4_IFADDR | RTMGRP_IPV6_IFADDR;
        // Subscribing comes before the caller's first read of the interfaces, so a change during
        // or after that read is queued and seen by the next call.
        if (_watch >= 0 && ::bind(_watch, reinterpret_cast<const sockaddr*>(&local), sizeof(local)) != 0) {
            ::close(_watch);
            _watch = -1;
        }
        if (_watch < 0) _watch = -1;
        return true;
    }
    // Without a watch there is no news of changes, and without a completed read there is no result
    // to reuse; both force a read.
    if (_watch < 0 || !_known) return true;
    // Any message (or a lost one: the queue overflowed) means something changed; drain them all.
    bool changed = false;
    std::array<char, 4096> buffer{};
    for (;;) {
        const ssize_t size = ::recv(_watch, buffer.data(), buffer.size(), MSG_DONTWAIT);
        if (size > 0 || (size < 0 && errno == ENOBUFS)) {
            changed = true;
            continue;
        }
        if (size < 0 && errno == EINTR) continue;
        break;
    }
    return changed;
}

NetworkReachability SystemNetworkProvider::Reachability()
{
    if (!InterfacesMayHaveChanged()) return _last;
    ++_interfaceReads;
    // Cleared until the read succeeds. The change messages are already drained, so after a failed
    // getifaddrs the next call would otherwise return an outdated _last.
    _known = false;
    ifaddrs* interfaces = nullptr;
    if (::getifaddrs(&interfaces) != 0) return NetworkReachability::NotReachable;
    bool reachable = false;
    for (const ifaddrs* entry = interfaces; entry && !reachable; entry = entry->ifa_next) {
        // An interface without an address has a null ifa_addr.
        if (!entry->ifa_addr) continue;
        const int family = entry->ifa_addr->sa_family;
        // Link-layer entries are skipped, so an interface that is up but has no IP address does
        // not count.
        if (family != AF_INET && family != AF_INET6) continue;
        const unsigned flags = entry->ifa_flags;
        // The interface must be enabled and operational. Loopback is both on a host with no
        // network, hence its exclusion.
        reachable = (flags & IFF_UP) && (flags & IFF_RUNNING) && !(flags & IFF_LOOPBACK);
    }
    ::freeifaddrs(interfaces);
    // Any usable interface is reported as local area network; this provider does not tell carrier
    // data apart.
    _last = reachable ? NetworkReachability::ReachableViaLocalAreaNetwork : NetworkReachability::NotReachable;
    _known = true;
    return _last;
}

std::shared_ptr<PingOperation> SystemNetworkProvider::StartPing(const std::string& address)
{
    // The constructor sends the first probe, so the ping is under way, or already settled, on
    // return. It keeps its own copy of the options.
    return std::make_shared<SystemPingOperation>(address, _options);
}

}  // namespace Engine
