#pragma once
// The payload of a notification: an optional boxed value (`Data`) and four richer subclasses.
//
//   Dispatch(NotificationType::LevelLoaded, NotificationParams::Get(levelIndex));
//   int level = params->As<int>();   // std::bad_any_cast when the payload holds another type
//
// Payloads are shared: a handler may keep the pointer after the dispatch.

#include "core/view_creation_options.h"
#include "core/view_name.h"

#include <any>
#include <memory>
#include <string>
#include <utility>

namespace Core::Notifications {

class NotificationParams;
using NotificationParamsPtr = std::shared_ptr<NotificationParams>;

class NotificationParams {
public:
    NotificationParams() = default;
    explicit NotificationParams(std::any data)
        : Data(std::move(data))
    {
    }
    virtual ~NotificationParams() = default;

    // A new payload whose Data is `data`.
    static NotificationParamsPtr Get(std::any data) { return std::make_shared<NotificationParams>(std::move(data)); }

    // Data as a T; throws std::bad_any_cast when it holds something else (or nothing).
    template <class T> T As() const { return std::any_cast<T>(Data); }

    std::any Data;
};

class ShowViewNotificationParams final : public NotificationParams {
public:
    ShowViewNotificationParams(UI::ViewName viewName, UI::ViewCreationOptions options, std::any data)
        : NotificationParams(std::move(data))
        , ViewName(viewName)
        , Options(options)
    {
    }
    static std::shared_ptr<ShowViewNotificationParams> Get(
        UI::ViewName viewName, UI::ViewCreationOptions options = UI::ViewCreationOptions::None, std::any data = {})
    {
        return std::make_shared<ShowViewNotificationParams>(viewName, options, std::move(data));
    }

    UI::ViewName ViewName;
    UI::ViewCreationOptions Options;
};

class CloseViewNotificationParams final : public NotificationParams {
public:
    CloseViewNotificationParams(UI::ViewName viewName, bool instant)
        : ViewName(viewName)
        , Instant(instant)
    {
    }
    static std::shared_ptr<CloseViewNotificationParams> Get(UI::ViewName viewName, bool instant)
    {
        return std::make_shared<CloseViewNotificationParams>(viewName, instant);
    }

    UI::ViewName ViewName;
    bool Instant;  // close without animation
};

class UiBlockingNotificationParams final : public NotificationParams {
public:
    explicit UiBlockingNotificationParams(std::string operationDescription = {})
        : OperationDescription(std::move(operationDescription))
    {
    }

    std::string OperationDescription;
};

class ShakeCameraNotificationParams final : public NotificationParams {
public:
    explicit ShakeCameraNotificationParams(float duration = 0)
        : Duration(duration)
    {
    }

    float Duration;  // seconds
};

}  // namespace Core::Notifications
