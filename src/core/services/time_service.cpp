#include "core/services/time_service.h"

#include "core/attributes/inject.h"
#include "core/services/i_player_data_service.h"

#include <any>

namespace Core::Services {

using Notifications::NotificationHandler;
using Notifications::NotificationParamsPtr;
using Notifications::NotificationType;

void TimeService::DeclareInjections(Attributes::InjectionDeclaration& inject) const
{
    Service::DeclareInjections(inject);
    inject.Field(&TimeService::_playerDataService);
}

void TimeService::Run()
{
    Subscribe(NotificationType::DisplayingDialogStateChanged,
        NotificationHandler::Bind(this, &TimeService::DisplayingDialogStateChangedHandler));
    InitializeTimers();
    Service::Run();
}

void TimeService::InitializeTimers()
{
    StartCoroutine(SessionTimer_co());
    _levelTimerRoutine = StartCoroutine(LevelTimer_co());
}

void TimeService::DisplayingDialogStateChangedHandler(NotificationType, const NotificationParamsPtr& params)
{
    if (!params) throw std::bad_any_cast();
    const bool dialogDisplayed = params->As<bool>();
    if (dialogDisplayed && _levelTimerRoutine) {
        StopCoroutine(_levelTimerRoutine);
        _levelTimerRoutine = {};
    } else if (!dialogDisplayed && !_levelTimerRoutine) {
        _levelTimerRoutine = StartCoroutine(LevelTimer_co());
    }
}

Engine::Routine TimeService::SessionTimer_co()
{
    for (;;) {
        co_await Engine::WaitForSeconds{1.0f};
        _playerDataService->SetSessionTime(_playerDataService->SessionTime() + 1);
    }
}

Engine::Routine TimeService::LevelTimer_co()
{
    for (;;) {
        co_await Engine::WaitForSeconds{1.0f};
        _playerDataService->SetPlayTime(_playerDataService->PlayTime() + 1);
    }
}

}  // namespace Core::Services
