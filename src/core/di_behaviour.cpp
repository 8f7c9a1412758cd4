/*
 * Takes a scene component through its start-up and keeps the notification subscriptions it makes.
 * Awake injects, runs the subclass's set-up and then raises _started, the flag the coroutines poll
 * frame by frame. Subscriptions sit in a map by type, created on first use, trimmed by Unsubscribe
 * and dropped in OnDestroy.
 */
#include "core/di_behaviour.h"

#include "core/app.h"

namespace Core {

using Notifications::NotificationHandler;
using Notifications::NotificationParamsPtr;
using Notifications::NotificationType;
using Notifications::Subscription;

void DIBehaviour::Awake()
{
    // Injection comes first because the set-up may read injected members. If either call throws,
    // _started stays false and WaitForStarted goes on waiting.
    App::Inject(*this);
    OnAppInitialized();
    _started = true;
}

void DIBehaviour::OnDestroy()
{
    if (!_subscriptions) return;
    for (auto& [type, subscriptions] : *_subscriptions) subscriptions.clear();
    _subscriptions.reset();
}

Engine::Routine DIBehaviour::WaitForStarted()
{
    while (!_started) co_await Engine::NextFrame{};
}

void DIBehaviour::Dispatch(NotificationType type, const NotificationParamsPtr& params)
{
    if (!App::Instance) return;
    if (auto hub = App::Instance->Hub().lock()) hub->Dispatch(type, params);
}

void DIBehaviour::Subscribe(NotificationType type, const NotificationHandler& handler)
{
    if (!_subscriptions) _subscriptions.emplace();
    std::vector<Subscription>& own = (*_subscriptions)[type];
    for (const Subscription& s : own)
        if (s.Handler() == handler) return;
    // Without an App the entry is still stored, with an empty hub pointer, so a later identical
    // call returns early.
    own.emplace_back(
        App::Instance ? App::Instance->Hub() : std::weak_ptr<Notifications::INotificationDispatcher>{}, type, handler);
}

void DIBehaviour::Unsubscribe(NotificationType type, const NotificationHandler& handler)
{
    if (!_subscriptions) return;
    auto it = _subscriptions->find(type);
    if (it == _subscriptions->end()) return;
    std::erase_if(it->second, [&](const Subscription& s) { return s.Handler() == handler; });
}

void DIBehaviour::ExecuteOnStarted(std::function<void()> action)
{
    StartCoroutine(ExecuteOnStarted_co(std::move(action)));
}

Engine::Routine DIBehaviour::ExecuteOnStarted_co(std::function<void()> action)
{
    co_await WaitForStarted();
    if (action) action();
}

}  // namespace Core
