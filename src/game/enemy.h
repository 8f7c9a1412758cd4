#pragma once
// An enemy: a surface with teeth. Touched by the hero on its way up it kills the hero; landed
// on from above it dies and bounces the hero; a throwing star or a hero inside a bubble kills
// it too. Its shape is solid so the hero can land on it.

#include "game/abstract_surface.h"
#include "game/game_feedback.h"

#include "engine/animation.h"
#include "engine/collider2d.h"
#include "engine/object.h"
#include "engine/sprite.h"
#include "engine/sprite_renderer.h"

class Enemy : public AbstractSurface {
public:
    static constexpr const char* DEATH_ANIMATION = "Play";

    void SetReferences(Engine::Animation* deathVFX, Engine::SpriteRenderer* spriteRenderer, Engine::Sprite deathSprite,
        Engine::Collider2D* collider);

    void OnAppInitialized() override;

    bool InstantJumpOff() const override { return true; }
    // The hero landed on it: stomped.
    void OnPlayerJumpedOff() override;

    void Die();
    void Hide();
    bool IsDead() const { return _died; }

protected:
    // Adds a picture the renderer will show in turn (prepared with the level), once.
    static void AddAlternate(Engine::SpriteRenderer* renderer, const Engine::Sprite& picture);

    bool _died = false;
    Engine::WeakRef<Engine::SpriteRenderer> _spriteRenderer;
    GameFeedback _feedback;

private:
    Engine::WeakRef<Engine::Animation> _deathVFX;
    Engine::Sprite _deathSprite;
    Engine::WeakRef<Engine::Collider2D> _collider;
};
