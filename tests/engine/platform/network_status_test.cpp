/*
 * Tests networking at three levels: a scripted fake provider, the NetworkStatus front that
 * forwards to the installed provider, and the system provider working against loopback. A ping is
 * an operation the caller polls: IsDone is asked repeatedly until it is true or HasFailed reports
 * a failure, and TimeMs stays at -1 until there is an answer. The fake advances by polls, so its
 * results are exact, while the system tests wait in real time and skip where the machine lacks a
 * needed socket type. NetworkStatus keeps its provider between calls, so the test that replaces it
 * restores the default.
 */
#include "engine/fake_network_provider.h"
#include "engine/log.h"
#include "engine/network_status.h"
#include "engine/system_network_provider.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <memory>
#include <thread>

namespace {

using Engine::FakeNetworkProvider;
using Engine::NetworkReachability;
using Engine::NetworkStatus;
using Engine::PingOperation;
using Engine::SystemNetworkOptions;
using Engine::SystemNetworkProvider;

// Polls the way a frame loop would, with a short sleep between polls, for at most `polls` polls.
bool PollUntilDone(PingOperation& ping, int polls = 300)
{
    // The default of 300 polls with 10 ms sleeps gives a ping about three seconds. IsDone comes
    // before HasFailed because polling is what moves an operation forward: the fake reports a
    // failure only after the IsDone call that reaches it.
    for (int i = 0; i < polls; ++i) {
        if (ping.IsDone()) return true;
        if (ping.HasFailed()) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
}

// A loopback TCP socket on a port of the system's choosing: listening (connections are
// accepted) or closed again at once (connections are refused).
class LoopbackPort {
public:
    // On any failure before the port is known, Port() stays 0, which callers take as a reason to
    // skip.
    LoopbackPort(int family, bool listening)
    {
        _fd = ::socket(family, SOCK_STREAM, 0);
        if (_fd < 0) return;
        // This type is large enough for both address families. Zeroing it leaves the port at 0,
        // which asks bind to pick a free one.
        sockaddr_storage address{};
        socklen_t length = 0;
        if (family == AF_INET) {
            auto& v4 = reinterpret_cast<sockaddr_in&>(address);
            v4.sin_family = AF_INET;
            v4.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
            length = sizeof(v4);
        } else {
            auto& v6 = reinterpret_cast<sockaddr_in6&>(address);
            v6.sin6_family = AF_INET6;
            v6.sin6_addr = in6addr_loopback;
            length = sizeof(v6);
        }
        // After bind, getsockname overwrites the address with the one really bound, which is how
        // the chosen port becomes known.
        if (::bind(_fd, reinterpret_cast<sockaddr*>(&address), length) != 0
            || ::getsockname(_fd, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
            Close();
            return;
        }
        // The port is stored in network byte order and has to be converted before it is handed out
        // as a number.
        _port = ntohs(family == AF_INET ? reinterpret_cast<sockaddr_in&>(address).sin_port
                                        : reinterpret_cast<sockaddr_in6&>(address).sin6_port);
        // No accept call is needed, because the kernel completes connections to a listening socket
        // by itself. In the other case the socket is closed but the port number is kept, so a
        // connection to it finds no listener and is refused.
        if (listening)
            ::listen(_fd, 4);
        else
            Close();
    }
    ~LoopbackPort() { Close(); }
    std::uint16_t Port() const { return _port; }

private:
    void Close()
    {
        // Resetting the descriptor makes a second call harmless. That matters because the
        // destructor runs Close again after the constructor may already have done so.
        if (_fd >= 0) ::close(_fd);
        _fd = -1;
    }
    int _fd = -1;
    std::uint16_t _port = 0;
};

TEST(FakeNetworkProvider, ReachabilityIsWhatTheTestSets)
{
    FakeNetworkProvider network;
    EXPECT_EQ(network.Reachability(), NetworkReachability::ReachableViaLocalAreaNetwork);
    network.SetReachability(NetworkReachability::NotReachable);
    EXPECT_EQ(network.Reachability(), NetworkReachability::NotReachable);
    network.SetReachability(NetworkReachability::ReachableViaCarrierDataNetwork);
    EXPECT_EQ(network.Reachability(), NetworkReachability::ReachableViaCarrierDataNetwork);
    // Three reads were made above and two sets; the counter follows the reads.
    EXPECT_EQ(network.ReachabilityQueries(), 3);
}

TEST(FakeNetworkProvider, PingAnswersAfterTheSetNumberOfPolls)
{
    FakeNetworkProvider network;
    // Two polls go unanswered and the third succeeds with a time of 15 ms. The TimeMs calls in
    // between do not count as polls.
    network.AnswerPingsAfter(2, 15);
    std::shared_ptr<PingOperation> ping = network.StartPing("127.0.0.1");
    EXPECT_EQ(ping->TimeMs(), -1);
    EXPECT_FALSE(ping->IsDone());
    EXPECT_FALSE(ping->IsDone());
    EXPECT_EQ(ping->TimeMs(), -1);
    EXPECT_TRUE(ping->IsDone());
    EXPECT_EQ(ping->TimeMs(), 15);
    EXPECT_TRUE(ping->IsDone());
    EXPECT_FALSE(ping->HasFailed());
    EXPECT_EQ(ping->Address(), "127.0.0.1");
}

TEST(FakeNetworkProvider, DefaultPingAnswersAtTheFirstPoll)
{
    FakeNetworkProvider network;
    std::shared_ptr<PingOperation> ping = network.StartPing("127.0.0.1");
    EXPECT_TRUE(ping->IsDone());
    EXPECT_GE(ping->TimeMs(), 0);
}

TEST(FakeNetworkProvider, PingThatNeverAnswers)
{
    FakeNetworkProvider network;
    network.NeverAnswerPings();
    std::shared_ptr<PingOperation> ping = network.StartPing("127.0.0.1");
    // ASSERT stops at the first wrong answer, where EXPECT could print a thousand failures.
    for (int i = 0; i < 1000; ++i) ASSERT_FALSE(ping->IsDone());
    EXPECT_EQ(ping->TimeMs(), -1);
    EXPECT_FALSE(ping->HasFailed());
    // The fake can still be told to answer by hand, so a test can pick the moment a silent ping
    // completes.
    network.LastPing()->Answer(42);
    EXPECT_TRUE(ping->IsDone());
    EXPECT_EQ(ping->TimeMs(), 42);
}

TEST(FakeNetworkProvider, PingThatFails)
{
    FakeNetworkProvider network;
    // One poll passes with nothing decided, and the second turns the ping into a failure. IsDone
    // stays false even then, so a caller that checks IsDone alone would wait forever.
    network.FailPingsAfter(1);
    std::shared_ptr<PingOperation> ping = network.StartPing("127.0.0.1");
    EXPECT_FALSE(ping->IsDone());
    EXPECT_FALSE(ping->HasFailed());
    EXPECT_FALSE(ping->IsDone());
    EXPECT_TRUE(ping->HasFailed());
    EXPECT_FALSE(ping->IsDone());
    EXPECT_EQ(ping->TimeMs(), -1);
}

TEST(FakeNetworkProvider, BehaviourAppliesToPingsStartedAfterwards)
{
    FakeNetworkProvider network;
    network.NeverAnswerPings();
    std::shared_ptr<PingOperation> first = network.StartPing("127.0.0.1");
    // The first ping keeps the behaviour it was started with, so changing the setting affects the
    // second one alone.
    network.AnswerPingsAfter(0, 5);
    std::shared_ptr<PingOperation> second = network.StartPing("::1");
    EXPECT_FALSE(first->IsDone());
    EXPECT_TRUE(second->IsDone());
    ASSERT_EQ(network.PingAddresses().size(), 2u);
    EXPECT_EQ(network.PingAddresses()[0], "127.0.0.1");
    EXPECT_EQ(network.PingAddresses()[1], "::1");
    EXPECT_EQ(network.LastPing(), second);
}

TEST(NetworkStatus, UsesTheInstalledProvider)
{
    auto fake = std::make_unique<FakeNetworkProvider>(NetworkReachability::NotReachable);
    // Ownership moves to NetworkStatus on the next line. This plain pointer keeps the fake
    // reachable and is valid for as long as the fake is installed or held by the variable further
    // down.
    FakeNetworkProvider* network = fake.get();
    NetworkStatus::SetProvider(std::move(fake));
    EXPECT_EQ(&NetworkStatus::Provider(), network);
    EXPECT_EQ(NetworkStatus::Reachability(), NetworkReachability::NotReachable);
    network->AnswerPingsAfter(1, 3);
    std::shared_ptr<PingOperation> ping = NetworkStatus::StartPing("127.0.0.1");
    EXPECT_FALSE(ping->IsDone());
    EXPECT_TRUE(ping->IsDone());
    EXPECT_EQ(network->PingAddresses().size(), 1u);

    // Passing null brings back a system provider, and the replaced one is returned to the caller.
    // Holding it here keeps the fake alive for the comparison below.
    std::unique_ptr<Engine::INetworkProvider> previous = NetworkStatus::SetProvider(nullptr);
    EXPECT_EQ(previous.get(), network);
    EXPECT_NE(dynamic_cast<SystemNetworkProvider*>(&NetworkStatus::Provider()), nullptr);
}

TEST(NetworkStatus, ReachabilityNames)
{
    EXPECT_STREQ(Engine::NetworkReachabilityName(NetworkReachability::NotReachable), "NotReachable");
    EXPECT_STREQ(Engine::NetworkReachabilityName(NetworkReachability::ReachableViaCarrierDataNetwork),
        "ReachableViaCarrierDataNetwork");
    EXPECT_STREQ(Engine::NetworkReachabilityName(NetworkReachability::ReachableViaLocalAreaNetwork),
        "ReachableViaLocalAreaNetwork");
}

TEST(SystemNetworkProvider, DesktopHasNoCarrierNetwork)
{
    SystemNetworkProvider network;
    EXPECT_NE(network.Reachability(), NetworkReachability::ReachableViaCarrierDataNetwork);
}

TEST(SystemNetworkProvider, ReachabilityReadsTheInterfacesOnlyWhenTheSystemReportsAChange)
{
    // The internet monitor asks every few seconds during play; reading every interface and
    // address each time cost its frame a fraction of a millisecond.
    SystemNetworkProvider network;
    const NetworkReachability first = network.Reachability();
    if (!network.WatchesInterfaces()) GTEST_SKIP() << "no routing socket here: every call reads the interfaces";
    for (int i = 0; i < 5; ++i) EXPECT_EQ(network.Reachability(), first);
    // Six calls were made in total, the first one and five in the loop, yet the interfaces were
    // read once.
    EXPECT_EQ(network.InterfaceReads(), 1u);
}

TEST(SystemNetworkProvider, LoopbackAnswersAPing)
{
    // ICMP where the system allows it; otherwise the TCP connect to port 80, which loopback
    // either accepts or refuses — both are answers.
    SystemNetworkProvider network;
    std::shared_ptr<PingOperation> ping = network.StartPing("127.0.0.1");
    ASSERT_TRUE(PollUntilDone(*ping));
    EXPECT_GE(ping->TimeMs(), 0);
    EXPECT_FALSE(ping->HasFailed());
}

class IcmpPingTest : public testing::TestWithParam<const char*> { };

TEST_P(IcmpPingTest, EchoReplyFromLoopback)
{
    // TCP is switched off so that a successful connection cannot hide a missing echo reply.
    SystemNetworkProvider network(SystemNetworkOptions{.useIcmp = true, .useTcp = false});
    std::shared_ptr<PingOperation> ping = network.StartPing(GetParam());
    // Without a usable ICMP socket the operation has already failed when StartPing returns, which
    // is treated as a limit of the machine and not as a test failure.
    if (ping->HasFailed()) GTEST_SKIP() << "no ICMP socket (datagram or raw) for this address here";
    ASSERT_TRUE(PollUntilDone(*ping));
    EXPECT_GE(ping->TimeMs(), 0);
}

INSTANTIATE_TEST_SUITE_P(Loopback, IcmpPingTest, testing::Values("127.0.0.1", "::1"));

struct TcpCase {
    const char* name;
    int family;
    const char* address;
    bool listening;
};

class TcpPingTest : public testing::TestWithParam<TcpCase> { };

TEST_P(TcpPingTest, AcceptedOrRefusedConnectionIsAnAnswer)
{
    const TcpCase& c = GetParam();
    LoopbackPort port(c.family, c.listening);
    // Port 0 means the socket could not be created or bound, for example on a machine without
    // IPv6.
    if (port.Port() == 0) GTEST_SKIP() << "no loopback for this address family here";
    // With ICMP off, the answer has to come from the connection attempt, and tcpPort directs it to
    // the socket opened above. That socket object must stay alive until polling ends, or the
    // accepting case would turn into a refusal.
    SystemNetworkProvider network(SystemNetworkOptions{.useIcmp = false, .tcpPort = port.Port()});
    std::shared_ptr<PingOperation> ping = network.StartPing(c.address);
    ASSERT_TRUE(PollUntilDone(*ping)) << c.name;
    EXPECT_GE(ping->TimeMs(), 0);
}

// The last case writes the IPv6 address in brackets, a form that has to work as well as the bare
// "::1".
INSTANTIATE_TEST_SUITE_P(Loopback, TcpPingTest,
    testing::Values(TcpCase{"v4 refused", AF_INET, "127.0.0.1", false}, TcpCase{"v4 accepted", AF_INET, "127.0.0.1", true},
        TcpCase{"v6 refused", AF_INET6, "::1", false}, TcpCase{"v6 accepted", AF_INET6, "[::1]", true}),
    [](const testing::TestParamInfo<TcpCase>& info) {
        // GoogleTest does not accept spaces in generated test names, so "v4 refused" becomes
        // "v4_refused".
        std::string name = info.param.name;
        for (char& ch : name)
            if (ch == ' ') ch = '_';
        return name;
    });

class UnusableAddressTest : public testing::TestWithParam<const char*> { };

TEST_P(UnusableAddressTest, FailsAtOnceWithoutALookup)
{
    Engine::LogCapture log;
    SystemNetworkProvider network;
    std::shared_ptr<PingOperation> ping = network.StartPing(GetParam());
    // An unusable address still yields an operation object, so callers can poll the result without
    // a null check.
    ASSERT_NE(ping, nullptr);
    EXPECT_TRUE(ping->HasFailed());
    EXPECT_FALSE(ping->IsDone());
    EXPECT_EQ(ping->TimeMs(), -1);
    EXPECT_EQ(log.Count(Engine::LogLevel::Warning), 1u);
    // The same address again is not warned about twice.
    network.StartPing(GetParam());
    EXPECT_EQ(log.Count(Engine::LogLevel::Warning), 1u);
}

// "localhost" and "example.invalid" are names that would need a lookup. Others are malformed: 256
// exceeds the range of an address byte, ":80" adds a port, and "g" is not a hexadecimal digit.
INSTANTIATE_TEST_SUITE_P(Addresses, UnusableAddressTest,
    testing::Values("localhost", "", "256.0.0.1", "127.0.0.1:80", "example.invalid", "::g"));

}  // namespace
