#pragma once
// Ends an --autoplay run when the level's run ends: at PlayerFinished the closing JSON line says
// "outcome" "win", at PlayerDied "loss", with the level index and the stars taken, and the run
// quits. A run that neither wins nor loses within its time limit ends with "timeout".

#include "core/notifications/notification_params.h"
#include "core/notifications/notification_type.h"
#include "core/notifications/subscription.h"

#include "engine/world.h"

#include <string>
#include <vector>

namespace Engine {
class Runtime;
}

class AutoplayReferee {
public:
    // Ten minutes of play at the game's 30 frames a second.
    static constexpr int FRAME_LIMIT = 30 * 60 * 10;

    explicit AutoplayReferee(Engine::Runtime& runtime, int frameLimit = FRAME_LIMIT);
    ~AutoplayReferee();
    AutoplayReferee(const AutoplayReferee&) = delete;
    AutoplayReferee& operator=(const AutoplayReferee&) = delete;

    bool Ended() const { return _ended; }

private:
    void Frame();
    void End(const std::string& outcome, int exitCode);
    void OnPlayerFinished(Core::Notifications::NotificationType, const Core::Notifications::NotificationParamsPtr&);
    void OnPlayerDied(Core::Notifications::NotificationType, const Core::Notifications::NotificationParamsPtr&);

    Engine::Runtime& _runtime;
    int _frameLimit;
    int _frames = 0;
    bool _ended = false;
    Engine::FrameHookId _hook;
    std::vector<Core::Notifications::Subscription> _subscriptions;
};
