/*
 * Ties one handler registration to an object's lifetime, with _active recording which object owes
 * the Unsubscribe call.
 */
#include "core/notifications/subscription.h"

#include <utility>

namespace Core::Notifications {

Subscription::Subscription(std::weak_ptr<INotificationDispatcher> hub, NotificationType type, NotificationHandler handler)
    : _hub(std::move(hub))
    , _type(type)
    , _handler(std::move(handler))
{
    // With the hub already gone nothing is registered and _active stays false.
    if (auto h = _hub.lock()) {
        h->Subscribe(_type, _handler);
        _active = true;
    }
}

Subscription::~Subscription() { Reset(); }

// The source's _active is cleared, so its destructor won't unsubscribe the handler that now
// belongs here.
Subscription::Subscription(Subscription&& other) noexcept
    : _hub(std::move(other._hub))
    , _type(other._type)
    , _handler(std::move(other._handler))
    , _active(std::exchange(other._active, false))
{
}

Subscription& Subscription::operator=(Subscription&& other) noexcept
{
    if (this != &other) {
        // The old registration must end before the fields that Reset reads are overwritten.
        Reset();
        _hub = std::move(other._hub);
        _type = other._type;
        _handler = std::move(other._handler);
        _active = std::exchange(other._active, false);
    }
    return *this;
}

void Subscription::Reset()
{
    if (!_active) return;
    _active = false;
    if (auto h = _hub.lock()) h->Unsubscribe(_type, _handler);
}

}  // namespace Core::Notifications
