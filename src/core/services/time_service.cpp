/*
 * Counts session and play seconds into the player data with two coroutines that share one counting
 * loop and differ only in the method called on each tick. Run subscribes to the dialog
 * notification and starts both. The session count then runs on, while the play count is stopped
 * and restarted by the dialog handler, with _levelTimerRoutine serving as both its handle and its
 * running flag.
 */
#include "core/services/time_service.h"

#include "core/attributes/inject.h"
#include "core/services/i_player_data_service.h"

#include "engine/time.h"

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
    // No handle is kept, as nothing here stops the session count.
    StartCoroutine(SessionTimer_co());
    _levelTimerRoutine = StartCoroutine(LevelTimer_co());
}

void TimeService::DisplayingDialogStateChangedHandler(NotificationType, const NotificationParamsPtr& params)
{
    if (!params) throw std::bad_any_cast();
    const bool dialogDisplayed = params->As<bool>();
    // Acts only on a change, so a repeated "displayed" is ignored and a repeated "gone" cannot
    // start a second routine that would count double.
    if (dialogDisplayed && _levelTimerRoutine) {
        StopCoroutine(_levelTimerRoutine);
        _levelTimerRoutine = {};
    } else if (!dialogDisplayed && !_levelTimerRoutine) {
        _levelTimerRoutine = StartCoroutine(LevelTimer_co());
    }
}

// Each second is due one second after the previous one's deadline, not after the frame that
// crossed it, so the frames' overshoots do not add up to lost time.
Engine::Routine TimeService::CountSeconds_co(void (TimeService::*tick)())
{
    double deadline = Engine::Time::TimeAsDouble();
    for (;;) {
        deadline += 1;
        // If the tick due at 11.0 runs at 11.02, the next deadline is 12.0 and the wait is 0.98
        // seconds.
        co_await Engine::WaitForSeconds{static_cast<float>(deadline - Engine::Time::TimeAsDouble())};
        (this->*tick)();
    }
}

Engine::Routine TimeService::SessionTimer_co() { return CountSeconds_co(&TimeService::CountSessionSecond); }
Engine::Routine TimeService::LevelTimer_co() { return CountSeconds_co(&TimeService::CountPlaySecond); }

void TimeService::CountSessionSecond() { _playerDataService->SetSessionTime(_playerDataService->SessionTime() + 1); }
void TimeService::CountPlaySecond() { _playerDataService->SetPlayTime(_playerDataService->PlayTime() + 1); }

}  // namespace Core::Services
