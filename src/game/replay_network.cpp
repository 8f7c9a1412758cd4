/*
 * Writes the network's answers into a record while a run is played and gives the same answers back
 * from that record in a replay. When recording, the wrapping provider and the pings it hands out
 * share one NetworkRecord and fill it as the game polls them. When replaying, each answer comes
 * from comparing the recorded frames with the current frame count, so it depends on when it is
 * asked and not on a real network. Pings are matched by the order they start in, not by address.
 */
#include "replay_network.h"

#include "engine/network_status.h"
#include "engine/world.h"

#include <fmt/format.h>

namespace Replays {
namespace {

using Engine::NetworkReachability;
using Json = nlohmann::json;

// Without a current world the answer is dated frame 0.
int FrameNow() { return Engine::World::HasCurrent() ? Engine::World::Current().FrameCount() : 0; }

// Compares with the names ToJson writes, so both directions use one spelling.
std::optional<NetworkReachability> ReachabilityNamed(const std::string& name)
{
    for (NetworkReachability r : {NetworkReachability::NotReachable,
             NetworkReachability::ReachableViaCarrierDataNetwork, NetworkReachability::ReachableViaLocalAreaNetwork})
        if (name == Engine::NetworkReachabilityName(r)) return r;
    return std::nullopt;
}

// A ping of the run, written down as the game sees it answer.
class RecordingPing final : public Engine::PingOperation {
public:
    RecordingPing(std::shared_ptr<Engine::PingOperation> inner, std::shared_ptr<NetworkRecord::Ping> record)
        : _inner(std::move(inner))
        , _record(std::move(record))
    {
    }
    bool IsDone() override
    {
        bool done = _inner->IsDone();
        // Only the first poll that sees the answer is dated. An answer that arrives during frame
        // 31 but is first polled at frame 32 is recorded as 32, which is when the game could react
        // to it.
        if (done && !_record->done) {
            _record->done = FrameNow();
            _record->timeMs = _inner->TimeMs();
        }
        return done;
    }
    int TimeMs() const override { return _inner->TimeMs(); }
    bool HasFailed() const override
    {
        bool failed = _inner->HasFailed();
        if (failed && !_record->failed) _record->failed = FrameNow();
        return failed;
    }
    const std::string& Address() const override { return _inner->Address(); }

private:
    std::shared_ptr<Engine::PingOperation> _inner;
    // Shared with the record's list, so what this ping learns later still reaches the record.
    std::shared_ptr<NetworkRecord::Ping> _record;
};

// A ping of a replay, answered when the recorded one was.
class ReplayedPing final : public Engine::PingOperation {
public:
    ReplayedPing(std::string address, NetworkRecord::Ping record)
        : _address(std::move(address))
        , _record(record)
    {
    }
    // A ping recorded as done at frame 32 says no at 31 and yes from 32 on; one without a recorded
    // answer says no at every frame.
    bool IsDone() override { return _record.done && FrameNow() >= *_record.done; }
    int TimeMs() const override { return _record.done && FrameNow() >= *_record.done ? _record.timeMs : -1; }
    bool HasFailed() const override { return _record.failed && FrameNow() >= *_record.failed; }
    const std::string& Address() const override { return _address; }

private:
    std::string _address;
    NetworkRecord::Ping _record;
};

}  // namespace

Json NetworkRecord::ToJson() const
{
    Json out;
    out["reachability"] = Json::array();
    for (const auto& [frame, value] : reachability)
        out["reachability"].push_back({frame, Engine::NetworkReachabilityName(value)});
    out["pings"] = Json::array();
    for (const auto& ping : pings) {
        Json p = {{"frame", ping->frame}};
        // The keys are written only for what happened; FromJson reads a missing key as an answer
        // that never came.
        if (ping->done) p["done"] = *ping->done, p["timeMs"] = ping->timeMs;
        if (ping->failed) p["failed"] = *ping->failed;
        out["pings"].push_back(p);
    }
    return out;
}

std::optional<NetworkRecord> NetworkRecord::FromJson(const Json& value, std::string& error)
{
    NetworkRecord record;
    // A missing key or a wrong type throws from at() and get(), and an unknown name throws by
    // hand, so one handler turns each of them into the error text.
    try {
        for (const Json& change : value.at("reachability")) {
            auto r = ReachabilityNamed(change.at(1).get<std::string>());
            if (!r) throw std::invalid_argument("an unknown reachability");
            record.reachability.emplace_back(change.at(0).get<int>(), *r);
        }
        for (const Json& p : value.at("pings")) {
            auto ping = std::make_shared<Ping>();
            ping->frame = p.at("frame").get<int>();
            if (p.contains("done")) ping->done = p["done"].get<int>(), ping->timeMs = p.value("timeMs", -1);
            if (p.contains("failed")) ping->failed = p["failed"].get<int>();
            record.pings.push_back(std::move(ping));
        }
    } catch (const std::exception& e) {
        error = fmt::format("its network record is damaged: {}", e.what());
        return std::nullopt;
    }
    return record;
}

RecordingNetwork::RecordingNetwork(std::unique_ptr<Engine::INetworkProvider> inner, std::shared_ptr<NetworkRecord> record)
    : _inner(std::move(inner))
    , _record(std::move(record))
{
}

NetworkReachability RecordingNetwork::Reachability()
{
    NetworkReachability r = _inner->Reachability();
    // Only changes are kept: three equal answers in a row leave one entry. The empty test comes
    // first because back() needs an element.
    if (_record->reachability.empty() || _record->reachability.back().second != r)
        _record->reachability.emplace_back(FrameNow(), r);
    return r;
}

std::shared_ptr<Engine::PingOperation> RecordingNetwork::StartPing(const std::string& address)
{
    auto ping = std::make_shared<NetworkRecord::Ping>();
    ping->frame = FrameNow();
    // Listed at the start, not at the answer, so the list's order is the starting order that
    // ReplayNetwork counts by.
    _record->pings.push_back(ping);
    return std::make_shared<RecordingPing>(_inner->StartPing(address), ping);
}

ReplayNetwork::ReplayNetwork(NetworkRecord record)
    : _record(std::move(record))
{
}

NetworkReachability ReplayNetwork::Reachability()
{
    NetworkReachability r = NetworkReachability::NotReachable;
    int now = FrameNow();
    // Relies on ascending frames, as the recorder appends them. With changes at 0 and 412, frame
    // 411 still gets the first value and frame 412 the second. An empty record gives NotReachable.
    for (const auto& [frame, value] : _record.reachability) {
        if (frame > now) break;
        r = value;
    }
    // Before its first answer (asked earlier than the recording was), the first one holds.
    if (!_record.reachability.empty() && _record.reachability.front().first > now)
        r = _record.reachability.front().second;
    return r;
}

std::shared_ptr<Engine::PingOperation> ReplayNetwork::StartPing(const std::string& address)
{
    NetworkRecord::Ping record;  // beyond the recording: never answers
    if (_nextPing < _record.pings.size()) record = *_record.pings[_nextPing];
    ++_nextPing;
    return std::make_shared<ReplayedPing>(address, record);
}

std::shared_ptr<NetworkRecord> RecordNetwork()
{
    auto record = std::make_shared<NetworkRecord>();
    // SetProvider hands back the provider it replaces; passing null takes ownership of the current
    // one, so that the recorder can wrap it.
    std::unique_ptr<Engine::INetworkProvider> current = Engine::NetworkStatus::SetProvider(nullptr);
    if (!current) current = Engine::NetworkStatus::SetProvider(nullptr);  // the system's, made just now
    Engine::NetworkStatus::SetProvider(std::make_unique<RecordingNetwork>(std::move(current), record));
    return record;
}

void ReplayNetworkFrom(NetworkRecord record)
{
    Engine::NetworkStatus::SetProvider(std::make_unique<ReplayNetwork>(std::move(record)));
}

}  // namespace Replays
