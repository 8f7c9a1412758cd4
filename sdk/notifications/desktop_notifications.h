#pragma once
// The desktop stand-in for the local-notifications plugin.
//
// Pending notifications are kept in sdk/notifications.json in the data folder with their due
// times (UTC), rewritten atomically on every change, so they outlive the game like a phone's
// would. Once a frame (from a hidden driver object) every notification that is due is shown and
// forgotten: as a desktop notification through libnotify when the build has it and a
// notification service answers on the session bus, otherwise as one information line in the
// log. Notifications that fell due while the game was closed are shown at the next start.
// A damaged file is moved aside with one error line and the plugin starts with none pending.
// Main thread only; nothing leaves the machine.

#include "engine/object.h"
#include "sdk/notifications/local_notifications_plugin.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace Sdk::Notifications {

class DesktopNotificationsDriver;

struct ScheduledNotification {
    int id = 0;
    std::string title;
    std::string message;
    IconColor smallIconColor;
    std::string smallIcon;
    std::string largeIcon;
    std::int64_t scheduledUtcMilliseconds = 0;
    std::int64_t dueUtcMilliseconds = 0;
};

class DesktopNotifications final : public ILocalNotificationsPlugin {
public:
    static constexpr const char* FILE_NAME = "sdk/notifications.json";

    // Shows a due notification; true when it reached the player.
    using Presenter = std::function<bool(const ScheduledNotification& notification)>;

    // `storeFile` empty: FILE_NAME in the data folder, found at first use.
    explicit DesktopNotifications(std::filesystem::path storeFile = {});
    ~DesktopNotifications() override;
    DesktopNotifications(const DesktopNotifications&) = delete;
    DesktopNotifications& operator=(const DesktopNotifications&) = delete;

    // The game's instance; lives until exit.
    static DesktopNotifications& Shared();

    void Initialize() override;
    void SendNotification(const NotificationRequest& request) override;
    void CancelNotification(int id) override;
    void CancelAllNotifications() override;

    // --- Development, the debug panel and tests -------------------------------------------------
    // Pending notifications, soonest first.
    std::vector<ScheduledNotification> Pending();
    // One line per pending notification for the debug panel: id, title, due time and time left.
    std::vector<std::string> DebugLines();
    // Shows every notification due now and forgets it; returns how many were due.
    int ShowDue();
    // Replaces how due notifications are shown (tests); empty restores the desktop's way.
    void SetPresenter(Presenter presenter) { _presenter = std::move(presenter); }
    // Whether libnotify may be tried at all (off: always the log line).
    void SetDesktopNotificationsAllowed(bool allowed) { _desktopAllowed = allowed; }
    // True when a desktop notification service can be reached (asked once per run).
    static bool DesktopServiceAvailable();
    const std::filesystem::path& File();

    // One frame (the driver calls it from its Update).
    void Tick() { ShowDue(); }

private:
    void Load();
    void Save();
    void EnsureDriver();
    bool Present(const ScheduledNotification& notification);

    std::filesystem::path _file;
    bool _loaded = false;
    std::vector<ScheduledNotification> _pending;
    Presenter _presenter;
    bool _desktopAllowed = true;
    Engine::WeakRef<DesktopNotificationsDriver> _driver;
};

}  // namespace Sdk::Notifications
