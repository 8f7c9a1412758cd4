#pragma once
// A network provider for tests: reachability is whatever the test sets, and pings answer after a
// set number of polls with a set time, fail, or never answer. Sends nothing anywhere.
//
//   auto fake = std::make_unique<Engine::FakeNetworkProvider>();
//   Engine::FakeNetworkProvider& network = *fake;
//   Engine::NetworkStatus::SetProvider(std::move(fake));
//   network.AnswerPingsAfter(2, 15);  // the third IsDone() of each new ping is true, TimeMs 15

#include "engine/network_provider.h"

#include <memory>
#include <string>
#include <vector>

namespace Engine {

class FakePingOperation final : public PingOperation {
public:
    // `answerAfterPolls` < 0: never answers on its own. `fail`: gives up instead of answering.
    FakePingOperation(std::string address, int answerAfterPolls, int timeMs, bool fail = false);

    bool IsDone() override;
    int TimeMs() const override { return _answered ? _timeMs : -1; }
    bool HasFailed() const override { return _failed; }
    const std::string& Address() const override { return _address; }

    // Answers (or fails) at once, whatever was planned.
    void Answer(int timeMs);
    void Fail();
    int Polls() const { return _polls; }

private:
    std::string _address;
    int _answerAfterPolls;
    int _timeMs;
    bool _fail;
    int _polls = 0;
    bool _answered = false;
    bool _failed = false;
};

class FakeNetworkProvider final : public INetworkProvider {
public:
    explicit FakeNetworkProvider(NetworkReachability reachability = NetworkReachability::ReachableViaLocalAreaNetwork);

    void SetReachability(NetworkReachability reachability) { _reachability = reachability; }
    // How pings started from now on behave. The default: answer at the first poll in 10 ms.
    void AnswerPingsAfter(int polls, int timeMs);
    void FailPingsAfter(int polls);
    void NeverAnswerPings();

    NetworkReachability Reachability() override;
    std::shared_ptr<PingOperation> StartPing(const std::string& address) override;

    int ReachabilityQueries() const { return _reachabilityQueries; }
    // Every address pinged, oldest first.
    const std::vector<std::string>& PingAddresses() const { return _pingAddresses; }
    // The most recent ping (null before the first), to answer or fail it by hand.
    const std::shared_ptr<FakePingOperation>& LastPing() const { return _lastPing; }

private:
    NetworkReachability _reachability;
    int _answerAfterPolls = 0;
    int _timeMs = 10;
    bool _fail = false;
    int _reachabilityQueries = 0;
    std::vector<std::string> _pingAddresses;
    std::shared_ptr<FakePingOperation> _lastPing;
};

}  // namespace Engine
