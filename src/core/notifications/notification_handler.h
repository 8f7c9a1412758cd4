#pragma once
// A notification handler: called with the type and the payload (which may be null). Handlers
// compare equal when they bind the same method to the same object (see Core::Delegate).
//
//   Subscribe(NotificationType::LevelLoaded, NotificationHandler::Bind(this, &GameScreen::OnLevelLoaded));

#include "core/delegate.h"
#include "core/notifications/notification_params.h"
#include "core/notifications/notification_type.h"

namespace Core::Notifications {

using NotificationHandler = Core::Delegate<void(NotificationType, const NotificationParamsPtr&)>;

}  // namespace Core::Notifications
