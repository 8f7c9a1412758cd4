/*
 * Switches the hero's bubble on and off and animates its picture. Activate starts Timer_co, which
 * waits, blinks and then calls Deactivate(true); a level end takes the same path, and
 * Deactivate(false) is the popping one. `_timer` holds the running coroutine and is stopped before
 * a new one starts, so one countdown runs at a time. The jump and bounce wobbles act only while
 * `_active` is set.
 */
#include "game/bubble.h"

#include "engine/animation.h"
#include "engine/game_object.h"
#include "engine/sprite_renderer.h"
#include "engine/time.h"
#include "engine/tweens.h"

using Core::Notifications::NotificationHandler;
using Core::Notifications::NotificationType;

void Bubble::SetReferences(Engine::SpriteRenderer* bubbleSprite, Engine::Animation* popAnimator)
{
    _bubbleSprite = bubbleSprite;
    _animator = popAnimator;
    // It grows in from nothing to its size, wobbles with each jump a little past it, and shrinks
    // away: rasterised with the level at its size and at the sizes between.
    if (bubbleSprite) {
        bubbleSprite->GetTransform().SetLocalScale({SIZE, SIZE});
        bubbleSprite->animatedScales = {0, 1.35f};
    }
}

void Bubble::OnAppInitialized()
{
    DIBehaviour::OnAppInitialized();
    _feedback.Resolve();
    Subscribe(NotificationType::OnLevelEnd, NotificationHandler::Bind(this, &Bubble::OnLevelEnd));
}

void Bubble::OnLevelEnd(NotificationType, const Core::Notifications::NotificationParamsPtr&) { Deactivate(true); }

void Bubble::StopTimer()
{
    if (_timer) StopCoroutine(_timer);
    _timer = {};
}

void Bubble::Activate()
{
    Engine::SpriteRenderer* picture = _bubbleSprite.Get();
    // An active bubble is only refreshed: the countdown starts over and the alpha a blink had
    // lowered is reset, without growing in again.
    if (_active) {
        StopTimer();
        if (picture) picture->color = Engine::Color::White();
    } else {
        StopTimer();
        if (picture) {
            // A timeout's shrink may still be running, and its completion would hide the picture
            // that is being shown again.
            Engine::Tweens::Kill(&picture->GetGameObject());
            picture->GetGameObject().SetActive(true);
            picture->GetTransform().SetLocalScale({0, 0});
            Engine::Tweens::Scale(picture->GetTransform(), SIZE, 0.3f);
            picture->color = Engine::Color::White();
        }
        _active = true;
    }
    _timer = StartCoroutine(Timer_co());
}

Engine::Routine Bubble::Timer_co()
{
    // Waits are measured from the start, so frame rounding does not add up over the blinks.
    const double start = Engine::Time::TimeAsDouble();
    // With the default 10 s and 2 s, blinking starts at 8 s. Three repeats of two steps, each 2 /
    // 6 = 0.33 s, bring `at` to 10 s, so the divisor 6 has to stay twice WARNING_REPEATS.
    double at = _tuning.duration - _tuning.warningTime;
    auto until = [start](double offset) {
        // The small tolerance keeps rounding in the sums from costing an extra frame.
        return Engine::WaitUntil([start, offset] { return Engine::Time::TimeAsDouble() - start >= offset - 1e-6; });
    };
    co_await until(at);
    for (int i = 0; i < WARNING_REPEATS; ++i) {
        if (Engine::SpriteRenderer* picture = _bubbleSprite.Get())
            Engine::Tweens::Fade(*picture, 0, 0.2f).SetEase(Engine::Ease::OutSine);
        at += _tuning.warningTime / 6;
        co_await until(at);
        if (Engine::SpriteRenderer* picture = _bubbleSprite.Get())
            Engine::Tweens::Fade(*picture, 1, 0.2f).SetEase(Engine::Ease::InSine);
        at += _tuning.warningTime / 6;
        co_await until(at);
    }
    // Forgotten before Deactivate, which would otherwise stop this very routine.
    _timer = {};
    Deactivate(true);
}

void Bubble::Deactivate(bool timeout)
{
    StopTimer();
    Engine::SpriteRenderer* picture = _bubbleSprite.Get();
    if (timeout) {
        // The `_active` check keeps a level end from starting the fade on a bubble that is already
        // off.
        if (picture && _active) {
            Engine::Tweens::Fade(*picture, 0, 0.3f);
            // Shrinks to a tenth of the current scale, 0.9 to 0.09 at rest, and hides the object
            // only when that is done.
            Engine::Vector2 scale = picture->GetTransform().LocalScale();
            Engine::GameObject* object = &picture->GetGameObject();
            Engine::Tweens::Scale(picture->GetTransform(), scale * 0.1f, 0.3f).OnComplete([object] {
                object->SetActive(false);
            });
        }
    } else {
        if (picture) picture->GetGameObject().SetActive(false);
        if (Engine::Animation* pop = _animator.Get()) {
            pop->GetGameObject().SetActive(true);
            pop->Play(POP_ANIMATION);
        }
        _feedback.PlaySound("Bubble", 1);
    }
    // The bubble stops counting as active at once, while the picture may still shrink for 0.3 s.
    _active = false;
}

void Bubble::DeactivateImmediately()
{
    StopTimer();
    if (Engine::SpriteRenderer* picture = _bubbleSprite.Get()) picture->GetGameObject().SetActive(false);
    _active = false;
}

void Bubble::OnPlayerJump()
{
    if (!_active) return;
    Engine::SpriteRenderer* picture = _bubbleSprite.Get();
    if (!picture) return;
    // A wobble still running is cut short so that two sequences do not drive the same scale.
    _jumpSequence.Kill();
    _jumpSequence = Engine::Tweens::NewSequence();
    // These are absolute scales, not factors of SIZE: the picture goes wide and low, then back to
    // 0.9, in 0.24 s.
    _jumpSequence.Append(Engine::Tweens::Scale(picture->GetTransform(), Engine::Vector2{1.1f, 0.8f}, 0.12f))
        .Append(Engine::Tweens::Scale(picture->GetTransform(), SIZE, 0.12f));
}

void Bubble::OnPlayerBounce()
{
    if (!_active) return;
    Engine::SpriteRenderer* picture = _bubbleSprite.Get();
    if (!picture) return;
    _jumpSequence.Kill();
    _jumpSequence = Engine::Tweens::NewSequence();
    // The opposite of the jump's shape: the width stays at 0.9 and the height stretches to 1.2.
    _jumpSequence.Append(Engine::Tweens::Scale(picture->GetTransform(), Engine::Vector2{0.9f, 1.2f}, 0.12f))
        .Append(Engine::Tweens::Scale(picture->GetTransform(), SIZE, 0.12f));
}
