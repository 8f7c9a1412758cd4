#pragma once
// The protective bubble around the hero: lasts `duration` seconds (blinking during the last
// `warningTime`) and saves the hero once, from a fall or from an enemy. Part of the hero's own
// object; its picture and pop effect are children that are shown and hidden.

#include "game/game_feedback.h"

#include "core/di_behaviour.h"

#include "engine/animation.h"
#include "engine/object.h"
#include "engine/sequence.h"
#include "engine/sprite_renderer.h"

class Bubble : public Core::DIBehaviour {
public:
    static constexpr const char* POP_ANIMATION = "Play";
    static constexpr int WARNING_REPEATS = 3;
    static constexpr float SIZE = 0.9f;  // the picture's scale while active

    struct Tuning {
        float duration = 10;
        float warningTime = 2;
        float bouncePower = 6;
    };

    void SetReferences(Engine::SpriteRenderer* bubbleSprite, Engine::Animation* popAnimator);
    void SetTuning(const Tuning& tuning) { _tuning = tuning; }

    void OnAppInitialized() override;

    void Activate();
    // `timeout`: expiry or level end (shrink and fade); otherwise used up (pop and sound).
    void Deactivate(bool timeout);
    void DeactivateImmediately();
    void OnPlayerJump();
    void OnPlayerBounce();

    bool Active() const { return _active; }
    float BouncePower() const { return _tuning.bouncePower; }

private:
    Engine::Routine Timer_co();
    void OnLevelEnd(Core::Notifications::NotificationType, const Core::Notifications::NotificationParamsPtr&);
    void StopTimer();

    Tuning _tuning;
    Engine::WeakRef<Engine::SpriteRenderer> _bubbleSprite;
    Engine::WeakRef<Engine::Animation> _animator;
    GameFeedback _feedback;
    Engine::RoutineHandle _timer;
    Engine::Sequence _jumpSequence;
    bool _active = false;
};
