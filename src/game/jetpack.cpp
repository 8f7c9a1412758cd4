/*
 * Runs the jetpack flight as a timed state: Activate makes the body kinematic with a fixed upward
 * velocity and starts Timer_co, which waits, blinks the picture and calls Deactivate. ResetJetpack
 * is the shared way out, used by Deactivate, by the level's end and by outside callers, and it
 * gives the body back to physics. SetReferences and SetTuning must come before Activate for the
 * picture and the flight time to be right.
 */
#include "game/jetpack.h"

#include "engine/game_object.h"
#include "engine/rigidbody2d.h"
#include "engine/sprite_renderer.h"
#include "engine/time.h"
#include "engine/tweens.h"

using Core::Notifications::NotificationHandler;
using Core::Notifications::NotificationType;

void Jetpack::SetReferences(Engine::SpriteRenderer* sprite, Engine::GameObject* flames)
{
    _sprite = sprite;
    _vfx = flames;
    // It grows in from nothing and shrinks away: rasterised with the level at the sizes between.
    if (sprite) sprite->animatedScales = {0, 1};
    if (flames)
        for (Engine::SpriteRenderer* flame : flames->GetComponentsInChildren<Engine::SpriteRenderer>(true))
            flame->animatedScales = {0, 1};
}

void Jetpack::SetTuning(const Tuning& tuning)
{
    _tuning = tuning;
    // Flight time is distance over speed: 14 units at 12 units per second last about 1.17 s. A
    // speed of zero or less gives 0 rather than a division by zero.
    _duration = _tuning.speed > 0 ? _tuning.height / _tuning.speed : 0;
}

void Jetpack::OnAppInitialized()
{
    DIBehaviour::OnAppInitialized();
    Subscribe(NotificationType::OnLevelEnd, NotificationHandler::Bind(this, &Jetpack::OnLevelEnd));
    _duration = _tuning.speed > 0 ? _tuning.height / _tuning.speed : 0;
}

void Jetpack::OnLevelEnd(NotificationType, const Core::Notifications::NotificationParamsPtr&) { ResetJetpack(); }

void Jetpack::Activate(Engine::Rigidbody2D* rigidbody, std::function<void()> onEnd)
{
    Engine::SpriteRenderer* picture = _sprite.Get();
    if (picture) Engine::Tweens::Kill(&picture->GetGameObject());
    // Tweens of an earlier flight end here; a shrink still running would go on pulling the scale
    // to 0 during the new flight.
    Engine::Tweens::Kill(&GetGameObject());
    GetTransform().SetLocalScale({1, 1});
    if (Engine::GameObject* flames = _vfx.Get()) flames->SetActive(true);
    if (picture) picture->GetGameObject().SetActive(true);

    if (rigidbody) {
        rigidbody->SetIsKinematic(true);
        rigidbody->SetVelocity({0, _tuning.speed});
    }
    if (picture) picture->color = Engine::Color::White();

    if (_active) {
        // A second jetpack restarts the flight; the body and end action stay.
        if (_timer) StopCoroutine(_timer);
        _timer = StartCoroutine(Timer_co(_duration));
        return;
    }
    _rigidbody = rigidbody;
    // Stored only for a new flight, replacing any action left by a flight that was reset before it
    // ended.
    _onEnd = std::move(onEnd);
    _active = true;
    _timer = StartCoroutine(Timer_co(_duration));
    GetTransform().SetLocalScale({0, 0});
    Engine::Tweens::Scale(GetTransform(), 1.0f, 0.3f);
}

Engine::Routine Jetpack::Timer_co(float duration)
{
    // Waits are measured from the start, so frame rounding does not add up over the blinks.
    const double start = Engine::Time::TimeAsDouble();
    // With the default tuning the blinking starts at about 0.57 s; three fade-out and fade-in
    // pairs of 0.1 s steps then end at the full 1.17 s. The divisor 6 is twice WARNING_REPEATS, so
    // the two must change together.
    double at = duration - _tuning.warningTime;
    auto until = [start](double offset) {
        return Engine::WaitUntil([start, offset] { return Engine::Time::TimeAsDouble() - start >= offset - 1e-6; });
    };
    co_await until(at);
    for (int i = 0; i < WARNING_REPEATS; ++i) {
        if (Engine::SpriteRenderer* picture = _sprite.Get())
            Engine::Tweens::Fade(*picture, 0, 0.2f).SetEase(Engine::Ease::OutSine);
        at += _tuning.warningTime / 6;
        co_await until(at);
        if (Engine::SpriteRenderer* picture = _sprite.Get())
            Engine::Tweens::Fade(*picture, 1, 0.2f).SetEase(Engine::Ease::InSine);
        at += _tuning.warningTime / 6;
        co_await until(at);
    }
    // Forgotten first: Deactivate resets the jetpack, which stops the running timer, and this
    // routine must live on to finish the shrink and the end action.
    _timer = {};
    Deactivate();
}

void Jetpack::Deactivate()
{
    ResetJetpack();
    Engine::WeakRef<Engine::GameObject> flames = _vfx;
    Engine::Tweens::Scale(GetTransform(), 0.0f, 0.3f).OnComplete([flames] {
        if (Engine::GameObject* f = flames.Get()) f->SetActive(false);
    });
    if (_onEnd) {
        // Moved out and cleared before the call, so the action may start another flight and store
        // a new end action without losing it.
        std::function<void()> onEnd = std::move(_onEnd);
        _onEnd = nullptr;
        onEnd();
    }
}

void Jetpack::ResetJetpack()
{
    // Stopping the timer keeps a cancelled flight from reaching Deactivate later and running its
    // end action.
    if (_timer) StopCoroutine(_timer);
    _timer = {};
    if (Engine::Rigidbody2D* body = _rigidbody.Get()) body->SetIsKinematic(false);
    _rigidbody.Reset();
    _active = false;
    if (Engine::SpriteRenderer* picture = _sprite.Get()) picture->GetGameObject().SetActive(false);
    if (Engine::GameObject* flames = _vfx.Get()) flames->SetActive(false);
}
