/*
 * Keeps a table of heap-allocated handlers for each notification type and calls them on request.
 * Subscribe and Unsubscribe edit the table, and Dispatch copies the handler pointers out before it
 * calls through them. A shared depth counter tells Unsubscribe whether a dispatch is running, in
 * which case the handler is parked instead of destroyed. Nothing here locks, so use from several
 * threads needs outside synchronisation.
 */
#include "core/notifications/notification_dispatcher.h"

namespace Core::Notifications {

NotificationDispatcher::NotificationDispatcher() = default;
NotificationDispatcher::~NotificationDispatcher() = default;

void NotificationDispatcher::Subscribe(NotificationType type, const NotificationHandler& handler)
{
    HandlerSet& set = _subscriptions[type];
    for (const auto& slot : set.slots)
        if (slot && *slot == handler) return;
    auto entry = std::make_unique<NotificationHandler>(handler);
    if (!set.freeSlots.empty()) {
        // With A, B, C in slots 0, 1, 2, removing A then B leaves freeSlots as {0, 1}; D then
        // takes slot 1 and E slot 0, so the call order is E, D, C.
        std::size_t slot = set.freeSlots.back();
        set.freeSlots.pop_back();
        set.slots[slot] = std::move(entry);
    } else {
        set.slots.push_back(std::move(entry));
    }
    ++set.count;
}

void NotificationDispatcher::Unsubscribe(NotificationType type, const NotificationHandler& handler)
{
    auto it = _subscriptions.find(type);
    if (it == _subscriptions.end()) return;
    HandlerSet& set = it->second;
    for (std::size_t i = 0; i < set.slots.size(); ++i) {
        if (!set.slots[i] || !(*set.slots[i] == handler)) continue;
        // A running snapshot may still point at this handler, so ownership moves away while the
        // object stays at its address.
        if (_dispatchDepth > 0)
            _removedDuringDispatch.push_back(std::move(set.slots[i]));
        else
            set.slots[i].reset();
        set.freeSlots.push_back(i);
        --set.count;
        // A set emptied of its last handler forgets its free slots, as a hash set does.
        if (set.count == 0) {
            if (_dispatchDepth > 0)
                for (auto& s : set.slots)
                    if (s) _removedDuringDispatch.push_back(std::move(s));
            set.slots.clear();
            set.freeSlots.clear();
        }
        return;
    }
}

void NotificationDispatcher::Dispatch(NotificationType type, const NotificationParamsPtr& params)
{
    auto it = _subscriptions.find(type);
    if (it == _subscriptions.end()) return;
    const HandlerSet& set = it->second;
    if (set.count == 0) return;

    std::vector<const NotificationHandler*> snapshot;
    snapshot.reserve(set.count);
    for (const auto& slot : set.slots)
        if (slot) snapshot.push_back(slot.get());

    struct DepthGuard {
        NotificationDispatcher& d;
        explicit DepthGuard(NotificationDispatcher& dispatcher)
            : d(dispatcher)
        {
            ++d._dispatchDepth;
        }
        // Runs during stack unwinding too, so a throwing handler can't leave the depth above zero.
        ~DepthGuard()
        {
            if (--d._dispatchDepth == 0) d._removedDuringDispatch.clear();
        }
    } guard(*this);

    for (const NotificationHandler* handler : snapshot) (*handler)(type, params);
}

std::size_t NotificationDispatcher::HandlerCount(NotificationType type) const
{
    auto it = _subscriptions.find(type);
    return it == _subscriptions.end() ? 0 : it->second.count;
}

// Stays true after the last handler leaves, because sets are emptied but not erased.
bool NotificationDispatcher::HasSet(NotificationType type) const { return _subscriptions.contains(type); }

}  // namespace Core::Notifications
