/*
 * Stands in for the network with scripted answers, so reachability and pings behave the same on
 * each run. The ping settings of the provider are copied into an operation when StartPing creates
 * it; later changes affect new pings only. The operation then advances by counting IsDone calls,
 * not by a clock.
 */
#include "engine/fake_network_provider.h"

#include <utility>

namespace Engine {

FakePingOperation::FakePingOperation(std::string address, int answerAfterPolls, int timeMs, bool fail)
    : _address(std::move(address))
    , _answerAfterPolls(answerAfterPolls)
    , _timeMs(timeMs)
    , _fail(fail)
{
}

bool FakePingOperation::IsDone()
{
    // Tested before the count goes up: with _answerAfterPolls 2 the calls see 0, 1 and 2, so the
    // third one settles the ping. A negative value never settles it.
    if (!_answered && !_failed && _answerAfterPolls >= 0 && _polls >= _answerAfterPolls) {
        if (_fail)
            _failed = true;
        else
            _answered = true;
    }
    ++_polls;
    return _answered;
}

void FakePingOperation::Answer(int timeMs)
{
    _timeMs = timeMs;
    _answered = true;
    _failed = false;
}

void FakePingOperation::Fail()
{
    _answered = false;
    _failed = true;
}

FakeNetworkProvider::FakeNetworkProvider(NetworkReachability reachability)
    : _reachability(reachability)
{
}

void FakeNetworkProvider::AnswerPingsAfter(int polls, int timeMs)
{
    _answerAfterPolls = polls < 0 ? 0 : polls;
    _timeMs = timeMs;
    _fail = false;
}

void FakeNetworkProvider::FailPingsAfter(int polls)
{
    _answerAfterPolls = polls < 0 ? 0 : polls;
    _fail = true;
}

void FakeNetworkProvider::NeverAnswerPings()
{
    _answerAfterPolls = -1;
    _fail = false;
}

NetworkReachability FakeNetworkProvider::Reachability()
{
    ++_reachabilityQueries;
    return _reachability;
}

std::shared_ptr<PingOperation> FakeNetworkProvider::StartPing(const std::string& address)
{
    _pingAddresses.push_back(address);
    _lastPing = std::make_shared<FakePingOperation>(address, _answerAfterPolls, _timeMs, _fail);
    return _lastPing;
}

}  // namespace Engine
