/*
 * Awake starts an endless routine that alternates one check with one pause. A check passes its
 * result to a single setter, which stores it and tells the subscribers only when it differs from
 * the last one. A static pointer names the current instance, and a newer instance replaces an
 * older one.
 */
#include "integration/utils/internet_status_service.h"

#include "engine/game_object.h"
#include "engine/log.h"
#include "engine/network_status.h"
#include "engine/time.h"

#include <algorithm>

namespace Orbel::Client::Integration::Runtime::Utils {
namespace {
InternetStatusService* g_instance = nullptr;
}

InternetStatusService* InternetStatusService::Instance() { return g_instance; }

void InternetStatusService::Awake()
{
    if (g_instance && g_instance != this) {
        Engine::Log::Error("InternetStatus already existed!");
        Engine::GameObject::Destroy(g_instance);
    }
    g_instance = this;
    StartCoroutine(Monitor_co());
}

void InternetStatusService::OnDestroy()
{
    // A replaced instance can be destroyed after its successor has registered, so it clears the
    // pointer only while it is still its own.
    if (g_instance == this) g_instance = nullptr;
    _ping.reset();
}

std::uint64_t InternetStatusService::SubscribeConnectionStatusChange(ChangeHandler handler)
{
    std::uint64_t id = _nextHandlerId++;
    _onConnectionStatusChange.emplace_back(id, std::move(handler));
    return id;
}

void InternetStatusService::UnsubscribeConnectionStatusChange(std::uint64_t id)
{
    std::erase_if(_onConnectionStatusChange, [id](const auto& entry) { return entry.first == id; });
}

void InternetStatusService::SetIsConnectedToInternet(bool connected)
{
    // The stored value starts as false, so a first check that fails notifies nobody.
    if (connected == _isConnected) return;
    _isConnected = connected;
    Engine::Log::Info("Connection Status Changed: {}", Engine::BoolText(connected));
    // Iterating over a copy lets a handler subscribe or unsubscribe safely; one removed during the
    // round is still called in it.
    auto handlers = _onConnectionStatusChange;
    for (const auto& [id, handler] : handlers)
        if (handler) handler(connected);
}

Engine::Routine InternetStatusService::Monitor_co()
{
    for (;;) {
        co_await Check_co();
        co_await Engine::WaitForSeconds{poolingRate};
    }
}

Engine::Routine InternetStatusService::Check_co()
{
    co_await Engine::WaitForEndOfFrame{};
    _ping = Engine::NetworkStatus::StartPing(pingAddress);
    _pingStartTime = Engine::Time::GetTime();
    Engine::NetworkReachability reachability = Engine::NetworkStatus::Reachability();
    if (reachability != Engine::NetworkReachability::ReachableViaCarrierDataNetwork
        && reachability != Engine::NetworkReachability::ReachableViaLocalAreaNetwork) {
        // Offline: no need to wait for an answer that cannot come.
        _ping.reset();
        SetIsConnectedToInternet(false);
        co_return;
    }
    bool answered = false;
    for (;;) {
        if (_ping && _ping->IsDone()) {
            answered = true;
            break;
        }
        // The answer is tested before the time: a ping sent at 10.0 is polled each frame until
        // 13.0, and one found done on that last frame still counts.
        if (Engine::Time::GetTime() - _pingStartTime < poolingRate) {
            co_await Engine::NextFrame{};
            continue;
        }
        break;
    }
    SetIsConnectedToInternet(answered);
    _ping.reset();
}

}  // namespace Orbel::Client::Integration::Runtime::Utils
