#pragma once
// A platform that breaks when the hero jumps off it (kind PlatformBroken): the picture shakes,
// fades and the platform hides itself 0.8 s later, with a smoke puff and crumbs. The level
// controller restores it when the hero is revived.

#include "game/game_feedback.h"
#include "game/platform.h"

#include "engine/animation.h"
#include "engine/game_object.h"
#include "engine/object.h"
#include "engine/particle_system.h"
#include "engine/sequence.h"
#include "engine/sprite_renderer.h"

class BrokenPlatform : public Platform {
public:
    static constexpr const char* SMOKE_ANIMATION = "Play";

    // The smoke puff (with its "Play" animation), the picture (a child of the platform) and the
    // crumbs burst, set by the template.
    void SetReferences(Engine::Animation* smokeAnimator, Engine::SpriteRenderer* spriteRenderer,
        Engine::ParticleSystem* crumbs = nullptr);

    void OnAppInitialized() override;
    void OnPlayerJumpedOff() override;
    // Hides the platform; it stays in the level's object list.
    void Destroy();
    // Undoes a break in any state: intact, shown, opaque at local (0, 0).
    void Restore();

    bool IsBreaking() const { return _sequence.IsActive(); }

private:
    Engine::WeakRef<Engine::Animation> _smokeAnimator;
    Engine::WeakRef<Engine::SpriteRenderer> _spriteRenderer;
    Engine::WeakRef<Engine::ParticleSystem> _crumbs;
    GameFeedback _feedback;
    Engine::Sequence _sequence;
};
