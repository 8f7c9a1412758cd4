/*
 * Drives an autoplay run from one end-of-frame hook, which counts frames and runs the timing,
 * endless-course, retry and time-limit checks in that order. Game events arrive separately through
 * hub subscriptions, which the hook makes itself once the hub is there. Win, loss and timeout all
 * meet in End, which fills the runtime's summary and quits with an exit code. The logo's fade sets
 * the baseline that the frame costs and the closing timing line are measured from, so without it
 * neither is produced.
 */
#include "autoplay_referee.h"

#include "core/app.h"
#include "core/services/i_dialogs_service.h"
#include "game/climb_controller.h"
#include "game/death_cause.h"
#include "game/level_controller.h"
#include "game/moving_enemy.h"
#include "ui/climb_result_dialog.h"

#include "engine/exit_codes.h"
#include "engine/frame_stats.h"
#include "engine/game_object.h"
#include "engine/log.h"
#include "engine/runtime.h"
#include "engine/transform.h"

#include <unistd.h>

#include <algorithm>
#include <any>
#include <fstream>

namespace {

double ResidentMegabytes()
{
    // The first two numbers in statm are total and resident size, counted in pages: 5120 resident
    // pages of 4096 bytes come out as 20 MiB. If the file cannot be read, the result is 0.
    std::ifstream statm("/proc/self/statm");
    std::size_t total = 0, resident = 0;
    statm >> total >> resident;
    return static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

}  // namespace

using Core::Notifications::NotificationHandler;
using Core::Notifications::NotificationParamsPtr;
using Core::Notifications::NotificationType;

AutoplayReferee::AutoplayReferee(Engine::Runtime& runtime, int frameLimit, std::function<double()> thinking, bool endless)
    : _runtime(runtime)
    , _frameLimit(frameLimit)
    , _endless(endless)
    , _thinking(std::move(thinking))
{
    // The hook captures `this`, so the referee must stay at one address and take the hook out
    // again when it goes.
    _hook = _runtime.GetWorld().AddHook(Engine::FramePhase::EndOfFrame, [this] { Frame(); });
}

AutoplayReferee::~AutoplayReferee()
{
    _subscriptions.clear();
    // GetWorld is asked for only while a world is current, since teardown may reach this point
    // after it has gone.
    if (Engine::World::HasCurrent()) _runtime.GetWorld().RemoveHook(_hook);
}

void AutoplayReferee::Frame()
{
    ++_frames;
    // The notification hub exists once the application has started; listen from then on.
    if (_subscriptions.empty() && Core::App::Instance) {
        auto hub = Core::App::Instance->Hub();
        // While the hub is expired the list stays empty, so the next frame tries again; once
        // filled, it is never subscribed twice.
        if (!hub.expired()) {
            _subscriptions.emplace_back(hub, NotificationType::PlayerFinished,
                NotificationHandler::Bind(this, &AutoplayReferee::OnPlayerFinished));
            _subscriptions.emplace_back(
                hub, NotificationType::PlayerDied, NotificationHandler::Bind(this, &AutoplayReferee::OnPlayerDied));
            _subscriptions.emplace_back(hub, NotificationType::LoadingLogoFaded,
                NotificationHandler::Bind(this, &AutoplayReferee::OnLogoFaded));
        }
    }
    TimeFrame();
    if (_endless) WatchEndlessCourse();
    if (_retryFrame > 0 && _frames >= _retryFrame) RetryClimb();
    if (!_ended && !_endless && _frames >= _frameLimit) End("timeout", Engine::ExitCode::Lost);
}

void AutoplayReferee::RetryClimb()
{
    // Cleared before the dialog is looked up, so each death gets one attempt: if the dialog is not
    // open by then, nothing is clicked.
    _retryFrame = 0;
    auto* dialogs = Core::App::Get<Core::Services::IDialogsService>();
    auto* result = dialogs
        ? dynamic_cast<UI::ClimbResultDialog*>(dialogs->GetOpenedDialogByName(UI::ViewName::ClimbResult))
        : nullptr;
    if (result) result->OnRetryButtonClick();
}

void AutoplayReferee::End(const std::string& outcome, int exitCode)
{
    // The first outcome stands: a death or timeout reported after a win changes neither the
    // summary nor the exit code.
    if (_ended) return;
    _ended = true;
    auto& summary = _runtime.Summary();
    summary["outcome"] = outcome;
    if (auto* level = _runtime.GetWorld().FindObjectOfType<LevelController>(true)) {
        summary["level"] = level->CurrentLevel();
        summary["stars"] = level->RiceStars();
        Engine::Log::Info("[Autoplay] Level {} ended: {} with {} stars after {} frames", level->CurrentLevel(), outcome,
            level->RiceStars(), _frames);
        if (_timing.started && _frames > _timing.startFrame) {
            const int played = _frames - _timing.startFrame;
            const double wall = std::chrono::duration<double>(Clock::now() - _timing.start).count();
            // `_thinking` gives a running total, so what was spent before the fade is subtracted.
            // With 900 frames (30 s of play), 2 s of wall time and 0.5 s of thinking, the log says
            // 15x, and 20x without the bot.
            const double thinking = (_thinking ? _thinking() : 0) - _timing.thinkingAtStart;
            const double game = std::max(1e-9, wall - thinking);
            const double playSeconds = played / 30.0;
            Engine::Log::Info("[Autoplay] Play timing: {} frames ({:.1f} s of play) in {:.3f} s: {:.0f}x real time, "
                              "{:.0f}x without the bot's {:.3f} s of thinking; busiest frame ({} level objects) "
                              "{:.3f} ms, slowest {:.3f} ms; frame time since launch: {}; in the level: {}",
                played, playSeconds, wall, playSeconds / std::max(1e-9, wall), playSeconds / game, thinking,
                _timing.busiestObjects, _timing.busiestMs, _timing.slowestMs, Engine::FrameStats::DrawnLine(),
                Engine::FrameStats::Line(Engine::FrameStats::DrawnInSection()));
        }
    } else {
        Engine::Log::Info("[Autoplay] The run ended: {} after {} frames", outcome, _frames);
    }
    _runtime.Quit(exitCode);
}

void AutoplayReferee::OnLogoFaded(NotificationType, const NotificationParamsPtr&)
{
    // Only the first fade counts; a later one would move the baseline in the middle of the
    // measurement.
    if (_timing.started) return;
    _timing.started = true;
    _timing.start = _timing.lastFrame = Clock::now();
    _timing.thinkingAtStart = _timing.lastThinking = _thinking ? _thinking() : 0;
    _timing.startFrame = _frames;
    Engine::FrameStats::MarkSection();
}

int AutoplayReferee::LevelObjects()
{
    Engine::GameObject* level = _runtime.GetWorld().Find("LevelController");
    if (!level) return 0;
    int count = 0;
    Engine::Transform& root = level->GetTransform();
    for (std::size_t i = 0; i < root.ChildCount(); ++i)
        if (root.GetChild(i).GetGameObject().ActiveInHierarchy()) ++count;
    return count;
}

void AutoplayReferee::TimeFrame()
{
    // Each frame's cost to the game: the wall time since the last one, less the bot's share.
    if (!_timing.started || _ended) return;
    const Clock::time_point now = Clock::now();
    const double thinking = _thinking ? _thinking() : 0;
    // Milliseconds less seconds times 1000: 5 ms of wall time in which the bot's total grew by
    // 0.003 s leaves 2 ms for the game.
    const double ms = std::chrono::duration<double, std::milli>(now - _timing.lastFrame).count()
        - 1000 * (thinking - _timing.lastThinking);
    // Both marks move before the early returns below, so the next interval covers one frame even
    // when this one is not sampled.
    _timing.lastFrame = now;
    _timing.lastThinking = thinking;
    if (_frames == _timing.startFrame) return;
    _timing.slowestMs = std::max(_timing.slowestMs, ms);
    if (_frames % 5 != 0) return;  // counting the objects is itself work: a sample is enough
    const int objects = LevelObjects();
    // More objects always win, and a tie goes to the slower frame: after 40 objects at 2 ms, 40 at
    // 3 ms replaces it but 39 at 9 ms does not.
    if (objects > _timing.busiestObjects || (objects == _timing.busiestObjects && ms > _timing.busiestMs)) {
        _timing.busiestObjects = objects;
        _timing.busiestMs = ms;
    }
}

void AutoplayReferee::WatchEndlessCourse()
{
    // Once a second, which of the moving enemies about moved since the frame before.
    constexpr int SECOND = 30, MINUTE = 60 * SECOND;
    // Frame 29 takes the positions and frame 30 compares them, then 59 and 60, and so on. A minute
    // is 1800 frames, a multiple of 30, so its report falls on a comparing frame.
    const int phase = _frames % SECOND;
    if (phase != 0 && phase != SECOND - 1) return;
    std::map<std::uint64_t, float> enemies;
    for (const MovingEnemy* enemy : _runtime.GetWorld().FindObjectsOfType<MovingEnemy>()) {
        if (enemy->IsDead()) continue;
        const Engine::ObjectId id = enemy->GetGameObject().Id();
        // Index and generation together make the key, so an object with the same index but another
        // generation is not compared with the earlier one's position.
        enemies[(static_cast<std::uint64_t>(id.index) << 32) | id.generation] = enemy->GetTransform().Position().x;
    }
    if (phase == SECOND - 1) {
        _enemiesBefore = std::move(enemies);
        return;
    }
    for (const auto& [id, x] : enemies) {
        auto before = _enemiesBefore.find(id);
        // An enemy missing from the earlier snapshot has nothing to be compared with and is left
        // out of both counts.
        if (before == _enemiesBefore.end()) continue;
        _minuteEnemies.insert(id);
        // Being sets, these count an enemy once a minute, and one sighting of a changed x is
        // enough to call it moving.
        if (before->second != x) _minuteMoving.insert(id);
    }
    if (_frames % MINUTE != 0) return;
    Engine::Log::Info("[Autoplay] Endless minute {}: height {:.2f}, resident {:.1f} MiB, {} of {} moving enemies "
                      "seen moving",
        _frames / MINUTE, _runtime.Summary().value("height", 0.0), ResidentMegabytes(), _minuteMoving.size(),
        _minuteEnemies.size());
    _minuteEnemies.clear();
    _minuteMoving.clear();
}

void AutoplayReferee::OnPlayerFinished(NotificationType, const NotificationParamsPtr&)
{
    End("win", Engine::ExitCode::Ok);
}

void AutoplayReferee::OnPlayerDied(NotificationType, const NotificationParamsPtr& params)
{
    std::string cause = "unknown";
    try {
        // Any cause other than Enemy is reported as a fall; missing params or a payload of another
        // type leave "unknown".
        if (params) cause = params->As<DeathCause>() == DeathCause::Enemy ? "enemy" : "fall";
    } catch (const std::bad_any_cast&) {
    }
    if (_endless) {
        Engine::Log::Info("[Autoplay] The hero died ({}) at height {:.2f}; the course starts again", cause,
            _runtime.Summary().value("height", 0.0));
        // Only a climb has a dialog to answer. A death at frame count 100 sets the retry for 130.
        if (ClimbController::Current()) _retryFrame = _frames + RETRY_DELAY_FRAMES;
        return;
    }
    Engine::Log::Info("[Autoplay] The hero died ({})", cause);
    End("loss", Engine::ExitCode::Lost);
}
