/*
 * Turns a stomp, or a direct call to Die, into one death: the collider goes off, the death
 * animation plays, and the picture changes to its dead sprite and fades before the whole object is
 * deactivated. SetReferences supplies those parts and OnAppInitialized registers the delayed Hide,
 * so both come before a death.
 */
#include "game/enemy.h"

#include "game/burst_effect.h"

#include "engine/animation.h"
#include "engine/collider2d.h"
#include "engine/game_object.h"
#include "engine/sprite_renderer.h"
#include "engine/tweens.h"

void Enemy::SetReferences(Engine::Animation* deathVFX, Engine::SpriteRenderer* spriteRenderer,
    Engine::Sprite deathSprite, Engine::Collider2D* collider)
{
    _deathVFX = deathVFX;
    _spriteRenderer = spriteRenderer;
    _deathSprite = std::move(deathSprite);
    _collider = collider;
    // Its dead picture is rasterised with the level, not as it dies.
    AddAlternate(spriteRenderer, _deathSprite);
}

void Enemy::AddAlternate(Engine::SpriteRenderer* renderer, const Engine::Sprite& picture)
{
    // The pose shown now counts too: held among the alternates, it is not purged while another
    // pose shows (a hopper's idle during a long jump).
    if (!renderer || picture.empty()) return;
    // Sprites are compared by picture alone, so one that differs only in other fields counts as
    // already listed.
    for (const Engine::Sprite& alternate : renderer->alternates)
        if (alternate.picture == picture.picture) return;
    renderer->alternates.push_back(picture);
}

void Enemy::OnAppInitialized()
{
    AbstractSurface::OnAppInitialized();
    RegisterInvokable("Hide", [this] { Hide(); });
    _feedback.Resolve();
}

void Enemy::OnPlayerJumpedOff()
{
    Die();
    _feedback.PlaySound("EnemyDeath", 1);
}

void Enemy::Die()
{
    // A second hit during the fade would otherwise start it again and spawn another burst.
    if (_died) return;
    _died = true;
    if (Engine::Collider2D* collider = _collider.Get()) collider->SetEnabled(false);
    if (Engine::Animation* vfx = _deathVFX.Get()) {
        vfx->GetGameObject().SetActive(true);
        vfx->Play(DEATH_ANIMATION);
    }
    if (Engine::SpriteRenderer* picture = _spriteRenderer.Get()) {
        // Tweens still running on the picture could overwrite the scale reset below.
        Engine::Tweens::Kill(&picture->GetGameObject());
        picture->GetTransform().SetLocalScale({1, 1});
        if (!_deathSprite.empty()) picture->sprite = _deathSprite;
        Engine::Tweens::Fade(*picture, 0, 0.6f);
        BurstEffect::Spawn(BurstKind::Stomp, picture->GetTransform().Position());
    }
    _feedback.Vibrate(HapticStrength::Medium);
    // The fade takes 0.6 and this waits 1, so the picture has vanished first.
    Invoke("Hide", 1);
}

void Enemy::Hide() { GetGameObject().SetActive(false); }
