#pragma once
// The platform's local-notifications plugin as the game sees it: notifications scheduled by id
// to appear after a delay (also while the game is closed), cancelled one by one or all at once.
// Main thread only.

#include <chrono>
#include <string>

namespace Sdk::Notifications {

// RGBA, 0..1: the tint of the notification's small icon.
struct IconColor {
    float r = 1, g = 1, b = 1, a = 1;
    bool operator==(const IconColor&) const = default;
};

struct NotificationRequest {
    static constexpr const char* DEFAULT_SMALL_ICON = "icon_0";
    static constexpr const char* DEFAULT_LARGE_ICON = "icon_1";

    int id = 0;  // a later request with the same id replaces the pending one
    std::chrono::milliseconds delay{0};
    std::string title;
    std::string message;
    IconColor smallIconColor;
    std::string smallIcon = DEFAULT_SMALL_ICON;
    std::string largeIcon = DEFAULT_LARGE_ICON;
};

class ILocalNotificationsPlugin {
public:
    virtual ~ILocalNotificationsPlugin() = default;

    // Prepares the plugin (the platform's notification channel); safe to call again.
    virtual void Initialize() = 0;
    virtual void SendNotification(const NotificationRequest& request) = 0;
    // Cancels the pending notification with this id, if any.
    virtual void CancelNotification(int id) = 0;
    virtual void CancelAllNotifications() = 0;
};

}  // namespace Sdk::Notifications
