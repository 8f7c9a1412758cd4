/*
 * Schedules, replaces and cancels reminders by handing requests to a notifications plugin, using
 * the reminder kind's number as the id, so a new reminder replaces the pending one of its kind.
 * The settings entry for the kind supplies the text ids and the colour, and the locale service
 * turns those ids into text at the moment of scheduling.
 */
#include "core/services/local_notification_service.h"

#include "core/attributes/inject.h"
#include "core/services/i_locale_service.h"

#include "sdk/notifications/desktop_notifications.h"

#include <algorithm>

namespace Core::Services {

namespace {

int IdOf(Settings::LocalNotificationType type) { return static_cast<int>(type); }

}  // namespace

void LocalNotificationService::DeclareInjections(Attributes::InjectionDeclaration& inject) const
{
    Service::DeclareInjections(inject);
    inject.Field(&LocalNotificationService::_localNotificationSettings);
    inject.Field(&LocalNotificationService::_localeService);
}

Sdk::Notifications::ILocalNotificationsPlugin& LocalNotificationService::Plugin() const
{
    // Chosen again on each call, so SetPlugin must come before Run if its plugin is to be the one
    // that Run initializes.
    return _plugin
        ? *_plugin
        : static_cast<Sdk::Notifications::ILocalNotificationsPlugin&>(Sdk::Notifications::DesktopNotifications::Shared());
}

void LocalNotificationService::Run()
{
    Service::Run();
    Plugin().Initialize();
}

std::string LocalNotificationService::Localized(const std::string& localeId) const
{
    // A missing locale service and an unknown id end the same way: a warning, and a reminder that
    // is still sent with that text blank.
    std::string text = _localeService ? _localeService->GetString(localeId) : std::string();
    if (text.empty()) LogWarning("No text for the reminder string id \"{0}\"", localeId);
    return text;
}

void LocalNotificationService::AddNotification(
    Settings::LocalNotificationType notificationType, std::chrono::milliseconds delay, const std::string& /*soundName*/)
{
    // Cancelling comes before the checks below, so a kind without settings or without an entry is
    // left with no reminder instead of an outdated one.
    Plugin().CancelNotification(IdOf(notificationType));
    if (!_localNotificationSettings) return;
    const auto& entries = _localNotificationSettings->localNotifications;
    auto entry = std::find_if(entries.begin(), entries.end(),
        [&](const Settings::LocalNotificationInfo& info) { return info.type == notificationType; });
    if (entry == entries.end()) return;

    Sdk::Notifications::NotificationRequest request;
    request.id = IdOf(notificationType);
    request.delay = delay;
    request.title = Localized(entry->title);
    request.message = Localized(entry->message);
    request.smallIconColor = {entry->color.r, entry->color.g, entry->color.b, entry->color.a};
    Plugin().SendNotification(request);
}

void LocalNotificationService::RemoveNotification(Settings::LocalNotificationType notificationType)
{
    Plugin().CancelNotification(IdOf(notificationType));
}

void LocalNotificationService::CancelAllLocalNotification() { Plugin().CancelAllNotifications(); }

}  // namespace Core::Services
