#pragma once
// The reminders service of the native subsystem (see ILocalNotificationService). It keeps no
// state of its own: pending reminders live in the platform's notifications plugin, under the
// kind's number as their id. Titles and messages are looked up in the locale service when a
// reminder is scheduled; an id the locale service does not know gives its empty text, with one
// warning naming the id.

#include "core/attributes/injection_alias.h"
#include "core/services/i_local_notification_service.h"
#include "core/services/service.h"

#include "sdk/notifications/local_notifications_plugin.h"

namespace Core::Services {

class ILocaleService;

class LocalNotificationService final : public Service, public ILocalNotificationService {
    CORE_INJECTION_ALIAS(ILocalNotificationService)

public:
    void AddNotification(Settings::LocalNotificationType notificationType, std::chrono::milliseconds delay,
        const std::string& soundName) override;
    void RemoveNotification(Settings::LocalNotificationType notificationType) override;
    void CancelAllLocalNotification() override;

    // Prepares the plugin, which shows reminders that fell due while the game was closed.
    void Run() override;

    // The platform plugin; the desktop stand-in unless set (tests, other platforms).
    void SetPlugin(Sdk::Notifications::ILocalNotificationsPlugin& plugin) { _plugin = &plugin; }
    Sdk::Notifications::ILocalNotificationsPlugin& Plugin() const;

protected:
    void DeclareInjections(Attributes::InjectionDeclaration& inject) const override;

private:
    std::string Localized(const std::string& localeId) const;

    Settings::LocalNotificationSettings* _localNotificationSettings = nullptr;
    ILocaleService* _localeService = nullptr;
    Sdk::Notifications::ILocalNotificationsPlugin* _plugin = nullptr;
};

}  // namespace Core::Services
