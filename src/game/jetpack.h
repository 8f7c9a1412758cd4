#pragma once
// The jetpack flight: holds the hero's body and carries it up at `speed` until it has risen
// `height` units, blinking during the last `warningTime`, then lets gravity act again and runs
// the end action. Part of the hero's own object; the picture and the flames are children.

#include "core/di_behaviour.h"

#include "engine/game_object.h"
#include "engine/object.h"
#include "engine/rigidbody2d.h"
#include "engine/sprite_renderer.h"

#include <functional>

class Jetpack : public Core::DIBehaviour {
public:
    static constexpr int WARNING_REPEATS = 3;

    struct Tuning {
        float height = 14;
        float speed = 12;
        float warningTime = 0.6f;
    };

    void SetReferences(Engine::SpriteRenderer* sprite, Engine::GameObject* flames);
    void SetTuning(const Tuning& tuning);

    void OnAppInitialized() override;

    void Activate(Engine::Rigidbody2D* rigidbody, std::function<void()> onEnd);
    // The end of a flight: reset, shrink, hide the flames, run the end action.
    void Deactivate();
    void DeactivateImmediately() { ResetJetpack(); }
    // Stops the flight at once, frees the body; no animation, no end action.
    void ResetJetpack();

    bool Active() const { return _active; }
    float Duration() const { return _duration; }

private:
    Engine::Routine Timer_co(float duration);
    void OnLevelEnd(Core::Notifications::NotificationType, const Core::Notifications::NotificationParamsPtr&);

    Tuning _tuning;
    Engine::WeakRef<Engine::SpriteRenderer> _sprite;
    Engine::WeakRef<Engine::GameObject> _vfx;
    Engine::WeakRef<Engine::Rigidbody2D> _rigidbody;
    std::function<void()> _onEnd;
    Engine::RoutineHandle _timer;
    float _duration = 0;
    bool _active = false;
};
