/*
 * Runs the break effect on a jump-off and undoes it on request. OnPlayerJumpedOff builds one tween
 * sequence that ends by deactivating the platform, and starts smoke and crumbs beside it. The
 * sequence handle is the shared state: IsBreaking reads it and Restore kills it.
 */
#include "game/broken_platform.h"

#include "engine/animation.h"
#include "engine/game_object.h"
#include "engine/particle_system.h"
#include "engine/sprite_renderer.h"
#include "engine/tweens.h"

void BrokenPlatform::SetReferences(
    Engine::Animation* smokeAnimator, Engine::SpriteRenderer* spriteRenderer, Engine::ParticleSystem* crumbs)
{
    _smokeAnimator = smokeAnimator;
    _spriteRenderer = spriteRenderer;
    _crumbs = crumbs;
}

void BrokenPlatform::OnAppInitialized()
{
    Platform::OnAppInitialized();
    _feedback.Resolve();
}

void BrokenPlatform::OnPlayerJumpedOff()
{
    _feedback.PlaySound("BrokenPlatform", 1);
    if (Engine::SpriteRenderer* picture = _spriteRenderer.Get()) {
        Engine::Transform& t = picture->GetTransform();
        _sequence.Kill();
        _sequence = Engine::Tweens::NewSequence();
        // The shake takes 0.1 + 0.1 s and the fade 0.2 s, so the picture is gone at 0.4 s and the
        // object goes inactive at 0.8 s. The shake leaves the picture at local x 0.1, which
        // Restore resets.
        _sequence.Append(Engine::Tweens::LocalMoveX(t, -0.1f, 0.1f).SetEase(Engine::Ease::InBounce))
            .Append(Engine::Tweens::LocalMoveX(t, 0.1f, 0.1f).SetEase(Engine::Ease::InBounce))
            .Append(Engine::Tweens::Fade(*picture, 0, 0.2f))
            .AppendInterval(0.4f)
            .AppendCallback([this] { Destroy(); })
            .SetTarget(this);
    }
    // The smoke starts with the shake, not after it.
    if (Engine::Animation* smoke = _smokeAnimator.Get()) {
        smoke->GetGameObject().SetActive(true);
        smoke->Play(SMOKE_ANIMATION);
    }
    if (Engine::ParticleSystem* crumbs = _crumbs.Get()) crumbs->Emit(14);
}

void BrokenPlatform::Destroy() { GetGameObject().SetActive(false); }

void BrokenPlatform::Restore()
{
    // Killed first, or a break still running would go on to hide the platform after it was
    // restored.
    _sequence.Kill();
    if (Engine::Animation* smoke = _smokeAnimator.Get()) smoke->GetGameObject().SetActive(false);
    if (Engine::SpriteRenderer* picture = _spriteRenderer.Get()) {
        picture->color = Engine::Color::White();
        picture->GetTransform().SetLocalPosition({0, 0});
    }
    GetGameObject().SetActive(true);
}
