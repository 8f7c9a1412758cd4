#pragma once
// The publish/subscribe hub keyed by NotificationType.
//
// Handlers of one type form a set: subscribing a handler twice keeps one entry. They are called
// in the set's enumeration order, which is subscription order until a handler is removed; a
// handler added after a removal takes the place most recently freed (the slot-reuse order of a
// hash set). A dispatch calls a snapshot of the set in that order, so handlers subscribed during
// the dispatch wait for the next one, and handlers unsubscribed during it are still called.
// An exception from a handler ends the dispatch and reaches the caller.

#include "core/notifications/i_notification_dispatcher.h"

#include <memory>
#include <optional>
#include <unordered_map>
#include <vector>

namespace Core::Notifications {

class NotificationDispatcher final : public INotificationDispatcher {
public:
    NotificationDispatcher();
    ~NotificationDispatcher() override;

    void Dispatch(NotificationType type, const NotificationParamsPtr& params = nullptr) override;
    void Subscribe(NotificationType type, const NotificationHandler& handler) override;
    void Unsubscribe(NotificationType type, const NotificationHandler& handler) override;

    // Handlers of `type` in call order (tests and diagnostics).
    std::size_t HandlerCount(NotificationType type) const;
    bool HasSet(NotificationType type) const;

private:
    // A hash set's entry table: removed entries leave a free slot, reused last-freed first.
    struct HandlerSet {
        std::vector<std::unique_ptr<NotificationHandler>> slots;
        std::vector<std::size_t> freeSlots;
        std::size_t count = 0;
    };

    std::unordered_map<NotificationType, HandlerSet> _subscriptions;
    // Handlers removed while a dispatch runs stay alive here until the outermost one ends.
    std::vector<std::unique_ptr<NotificationHandler>> _removedDuringDispatch;
    int _dispatchDepth = 0;
};

}  // namespace Core::Notifications
