#pragma once
// Session and gameplay seconds, counted by two routines that each add 1 to the player data's
// SessionTime / PlayTime after every second of scaled game time (each due one second after the
// previous deadline, so frame overshoots never add up). DisplayingDialogStateChanged
// (a bool) stops the gameplay routine while a dialog is displayed (the partial second is lost)
// and starts a fresh one when it is gone.

#include "core/attributes/injection_alias.h"
#include "core/services/i_time_service.h"
#include "core/services/service.h"

namespace Core::Services {

class IPlayerDataService;

class TimeService final : public Service, public ITimeService {
    CORE_INJECTION_ALIAS(ITimeService)

public:
    void Run() override;
    void InitializeTimers();
    // `params->Data` must hold a bool (throws std::bad_any_cast otherwise).
    void DisplayingDialogStateChangedHandler(
        Notifications::NotificationType type, const Notifications::NotificationParamsPtr& params);

    // True while gameplay time is being counted.
    bool IsCountingPlayTime() const { return static_cast<bool>(_levelTimerRoutine); }

    void DeclareInjections(Attributes::InjectionDeclaration& inject) const override;

private:
    Engine::Routine SessionTimer_co();
    Engine::Routine LevelTimer_co();
    Engine::Routine CountSeconds_co(void (TimeService::*tick)());
    void CountSessionSecond();
    void CountPlaySecond();

    IPlayerDataService* _playerDataService = nullptr;
    Engine::RoutineHandle _levelTimerRoutine;
};

}  // namespace Core::Services
