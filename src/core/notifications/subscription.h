#pragma once
// A move-only subscription: it subscribes a handler when made and unsubscribes it when
// destroyed or reset. It watches the hub's lifetime, so it is safe to outlive the hub.
//
//   _onLevelLoaded = Subscription(app.Hub(), NotificationType::LevelLoaded, handler);

#include "core/notifications/i_notification_dispatcher.h"

#include <memory>

namespace Core::Notifications {

class Subscription {
public:
    Subscription() = default;
    Subscription(std::weak_ptr<INotificationDispatcher> hub, NotificationType type, NotificationHandler handler);
    ~Subscription();
    Subscription(Subscription&& other) noexcept;
    Subscription& operator=(Subscription&& other) noexcept;
    Subscription(const Subscription&) = delete;
    Subscription& operator=(const Subscription&) = delete;

    // Unsubscribes now (when still subscribed and the hub is alive).
    void Reset();
    bool Active() const { return _active; }
    NotificationType Type() const { return _type; }
    const NotificationHandler& Handler() const { return _handler; }

private:
    std::weak_ptr<INotificationDispatcher> _hub;
    NotificationType _type = NotificationType::Null;
    NotificationHandler _handler;
    bool _active = false;
};

}  // namespace Core::Notifications
