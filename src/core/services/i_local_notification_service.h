#pragma once
// Local reminder notifications: scheduled by kind after a delay, with the title and message of
// that kind's entry in the LocalNotificationSettings, in the current language.

#include "core/settings/local_notification_settings.h"

#include <chrono>
#include <string>

namespace Core::Services {

class ILocalNotificationService {
public:
    virtual ~ILocalNotificationService() = default;
    // Replaces any pending reminder of this kind with one due after `delay`. A kind without an
    // entry in the settings schedules nothing. `soundName` is accepted for callers that name a
    // sound; reminders play the platform's default.
    virtual void AddNotification(
        Settings::LocalNotificationType notificationType, std::chrono::milliseconds delay, const std::string& soundName)
        = 0;
    virtual void RemoveNotification(Settings::LocalNotificationType notificationType) = 0;
    virtual void CancelAllLocalNotification() = 0;
};

}  // namespace Core::Services
