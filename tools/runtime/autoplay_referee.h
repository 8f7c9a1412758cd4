#pragma once
// Ends an --autoplay run when the level's run ends: at PlayerFinished the closing JSON line says
// "outcome" "win", at PlayerDied "loss", with the level index and the stars taken, and the run
// quits. A run that neither wins nor loses within its time limit ends with "timeout". On the
// endless course (`endless`) there is no end to wait for: a fall starts a fresh course, and the
// run goes on until the harness's --frames (the climb too: its result dialog is answered with a
// retry). Each minute of play there it logs how the course
// goes: the best height, the process's resident memory, and how many of the moving enemies
// about in that minute were seen moving ("[Autoplay] Endless minute N: …").
//
// It also times the play, from the loading logo's fade to the end, on the wall clock: how many
// times faster than real time the frames went, and what the busiest frame (the most level
// objects about) and the slowest frame cost the game. The bot's own thinking, measured by the
// bot, is counted apart so it does not weigh on the game's figures.

#include "core/notifications/notification_params.h"
#include "core/notifications/notification_type.h"
#include "core/notifications/subscription.h"

#include "engine/world.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace Engine {
class Runtime;
}

class AutoplayReferee {
public:
    // Ten minutes of play at the game's 30 frames a second.
    static constexpr int FRAME_LIMIT = 30 * 60 * 10;

    // `thinking` gives the seconds the bot has spent so far (it is left out of the frame costs).
    explicit AutoplayReferee(Engine::Runtime& runtime, int frameLimit = FRAME_LIMIT,
        std::function<double()> thinking = {}, bool endless = false);
    ~AutoplayReferee();
    AutoplayReferee(const AutoplayReferee&) = delete;
    AutoplayReferee& operator=(const AutoplayReferee&) = delete;

    bool Ended() const { return _ended; }

private:
    void Frame();
    void End(const std::string& outcome, int exitCode);
    void OnPlayerFinished(Core::Notifications::NotificationType, const Core::Notifications::NotificationParamsPtr&);
    void OnPlayerDied(Core::Notifications::NotificationType, const Core::Notifications::NotificationParamsPtr&);
    void OnLogoFaded(Core::Notifications::NotificationType, const Core::Notifications::NotificationParamsPtr&);
    void TimeFrame();
    void WatchEndlessCourse();
    // The climb's result dialog answered: a fresh run.
    void RetryClimb();
    int LevelObjects();

    using Clock = std::chrono::steady_clock;
    struct Timing {
        bool started = false;
        Clock::time_point start, lastFrame;
        double thinkingAtStart = 0, lastThinking = 0;
        int startFrame = 0;
        int busiestObjects = -1;
        double busiestMs = 0, slowestMs = 0;
    };

    Engine::Runtime& _runtime;
    int _frameLimit;
    bool _endless;
    std::function<double()> _thinking;
    Timing _timing;
    int _frames = 0;
    bool _ended = false;
    // The frame at which the climb's result dialog is answered (0: none open).
    int _retryFrame = 0;
    static constexpr int RETRY_DELAY_FRAMES = 30;
    Engine::FrameHookId _hook;
    std::vector<Core::Notifications::Subscription> _subscriptions;
    // The endless course's moving enemies: their x in the frame before a second's end, and those
    // seen (and seen moving) this minute.
    std::map<std::uint64_t, float> _enemiesBefore;
    std::set<std::uint64_t> _minuteEnemies, _minuteMoving;
};
