#pragma once
// The base of the game's scene components that take part in injection. When the component is
// created it injects itself (App::Inject), runs OnAppInitialized, and is then started. Its
// notification helpers go through App, and every subscription made through them is withdrawn
// when the component is destroyed.
//
// Subclasses do their set-up in OnAppInitialized (calling the base first), declare their
// injected members with DeclareInjections (attributes/inject.h), and if they override
// OnDestroy they call DIBehaviour::OnDestroy().

#include "core/attributes/inject.h"
#include "core/notifications/subscription.h"

#include "engine/component.h"

#include <functional>
#include <map>
#include <optional>
#include <vector>

namespace Core {

class DIBehaviour : public Engine::Component, public Attributes::Injectable {
public:
    // The creation step. An injection failure ends it: OnAppInitialized does not run.
    void Awake() final;
    virtual void OnAppInitialized() { }
    // Never called by the framework itself.
    virtual void OnPauseStateChanged(bool /*paused*/) { }
    void OnDestroy() override;
    // Ends once the component has started (injected and set up).
    Engine::Routine WaitForStarted();

    void Dispatch(Notifications::NotificationType type, const Notifications::NotificationParamsPtr& params = nullptr);
    // Subscribes through App once per handler and type; repeated calls change nothing.
    void Subscribe(Notifications::NotificationType type, const Notifications::NotificationHandler& handler);
    // Unsubscribes a handler this component subscribed; others are ignored.
    void Unsubscribe(Notifications::NotificationType type, const Notifications::NotificationHandler& handler);
    // Runs `action` once the component has started, on a later frame at the earliest.
    void ExecuteOnStarted(std::function<void()> action);
    Engine::Routine ExecuteOnStarted_co(std::function<void()> action);

    bool HasStarted() const { return _started; }

protected:
    bool _started = false;

private:
    std::optional<std::map<Notifications::NotificationType, std::vector<Notifications::Subscription>>> _subscriptions;
};

}  // namespace Core
