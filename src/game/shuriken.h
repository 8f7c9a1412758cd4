#pragma once
// One throwing star: flies from the hero to the nearest living enemy within reach and keeps
// chasing it (even once dead or hidden) until it hits an enemy, its lifetime ends or the level
// ends; with no enemy in reach it flies straight up. A hit kills the enemy and leaves the trail
// behind to fade on its own.

#include "core/di_behaviour.h"

#include "engine/object.h"
#include "engine/rigidbody2d.h"
#include "engine/sprite_renderer.h"
#include "engine/trail_renderer.h"

class Enemy;
class Player;

class Shuriken : public Core::DIBehaviour {
public:
    struct Tuning {
        float maxDistanceToEnemy = 12;
        float moveSpeed = 20;
        float lifetime = 2.5f;
        float rotationSpeed = 30;
    };

    void SetReferences(Engine::Rigidbody2D* rigidbody, Engine::SpriteRenderer* sprite, Engine::TrailRenderer* trail);
    void SetTuning(const Tuning& tuning) { _tuning = tuning; }

    void OnAppInitialized() override;
    void Update() override;
    void OnTriggerEnter2D(Engine::Collider2D& other) override;

    void FlyTowardsEnemy(Player* player);
    void FlyUpwards(bool jetpackActive);

    Enemy* Target() const;
    float Speed() const { return _speed; }

private:
    Engine::Routine Homing_co();
    void OnLevelEnd(Core::Notifications::NotificationType, const Core::Notifications::NotificationParamsPtr&);
    void DestroyStar();

    Tuning _tuning;
    Engine::WeakRef<Engine::Rigidbody2D> _rigidbody;
    Engine::WeakRef<Engine::SpriteRenderer> _sprite;
    Engine::WeakRef<Engine::TrailRenderer> _trail;
    Engine::WeakRef<Enemy> _target;
    float _speed = 0;
};
