#include "autoplay_referee.h"

#include "core/app.h"
#include "game/death_cause.h"
#include "game/level_controller.h"

#include "engine/log.h"
#include "engine/runtime.h"

#include <any>

using Core::Notifications::NotificationHandler;
using Core::Notifications::NotificationParamsPtr;
using Core::Notifications::NotificationType;

AutoplayReferee::AutoplayReferee(Engine::Runtime& runtime, int frameLimit) : _runtime(runtime), _frameLimit(frameLimit)
{
    _hook = _runtime.world().AddHook(Engine::FramePhase::EndOfFrame, [this] { Frame(); });
}

AutoplayReferee::~AutoplayReferee()
{
    _subscriptions.clear();
    if (Engine::World::HasCurrent()) _runtime.world().RemoveHook(_hook);
}

void AutoplayReferee::Frame()
{
    ++_frames;
    // The notification hub exists once the application has started; listen from then on.
    if (_subscriptions.empty() && Core::App::Instance) {
        auto hub = Core::App::Instance->Hub();
        if (!hub.expired()) {
            _subscriptions.emplace_back(hub, NotificationType::PlayerFinished,
                NotificationHandler::Bind(this, &AutoplayReferee::OnPlayerFinished));
            _subscriptions.emplace_back(hub, NotificationType::PlayerDied,
                NotificationHandler::Bind(this, &AutoplayReferee::OnPlayerDied));
        }
    }
    if (!_ended && _frames >= _frameLimit) End("timeout", 1);
}

void AutoplayReferee::End(const std::string& outcome, int exitCode)
{
    if (_ended) return;
    _ended = true;
    auto& summary = _runtime.Summary();
    summary["outcome"] = outcome;
    if (auto* level = _runtime.world().FindObjectOfType<LevelController>(true)) {
        summary["level"] = level->CurrentLevel();
        summary["stars"] = level->RiceStars();
        Engine::Log::Info("[Autoplay] Level {} ended: {} with {} stars after {} frames", level->CurrentLevel(), outcome,
            level->RiceStars(), _frames);
    } else {
        Engine::Log::Info("[Autoplay] The run ended: {} after {} frames", outcome, _frames);
    }
    _runtime.Quit(exitCode);
}

void AutoplayReferee::OnPlayerFinished(NotificationType, const NotificationParamsPtr&) { End("win", 0); }

void AutoplayReferee::OnPlayerDied(NotificationType, const NotificationParamsPtr& params)
{
    std::string cause = "unknown";
    try {
        if (params) cause = params->As<DeathCause>() == DeathCause::Enemy ? "enemy" : "fall";
    } catch (const std::bad_any_cast&) {
    }
    Engine::Log::Info("[Autoplay] The hero died ({})", cause);
    End("loss", 0);
}
