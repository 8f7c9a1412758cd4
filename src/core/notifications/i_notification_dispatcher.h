#pragma once
// The notification hub's interface: App implements it by forwarding to its own dispatcher, and
// services receive it in Initialize.

#include "core/notifications/notification_handler.h"

namespace Core::Notifications {

class INotificationDispatcher {
public:
    virtual ~INotificationDispatcher() = default;
    virtual void Dispatch(NotificationType type, const NotificationParamsPtr& params = nullptr) = 0;
    virtual void Subscribe(NotificationType type, const NotificationHandler& handler) = 0;
    virtual void Unsubscribe(NotificationType type, const NotificationHandler& handler) = 0;
};

}  // namespace Core::Notifications
