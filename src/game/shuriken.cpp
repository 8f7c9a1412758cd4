/*
 * Carries a star from launch to removal. FlyTowardsEnemy activates it at the hero's centre, starts
 * the lifetime timer and picks a target; then either Homing_co moves the transform frame by frame
 * or FlyUpwards hands the motion to the rigidbody. The timer, the level's end and a hit on an
 * enemy all finish in DestroyStar. SetReferences has to come before the launch, since a missing
 * body or trail is skipped silently.
 */
#include "game/shuriken.h"

#include "game/enemy.h"
#include "game/player.h"

#include "engine/collider2d.h"
#include "engine/game_object.h"
#include "engine/rigidbody2d.h"
#include "engine/sprite_renderer.h"
#include "engine/time.h"
#include "engine/trail_renderer.h"
#include "engine/tweens.h"
#include "engine/world.h"

#include <limits>

using Core::Notifications::NotificationHandler;
using Core::Notifications::NotificationType;

void Shuriken::SetReferences(Engine::Rigidbody2D* rigidbody, Engine::SpriteRenderer* sprite, Engine::TrailRenderer* trail)
{
    _rigidbody = rigidbody;
    _sprite = sprite;
    _trail = trail;
}

Enemy* Shuriken::Target() const { return _target.Get(); }

void Shuriken::OnAppInitialized()
{
    DIBehaviour::OnAppInitialized();
    Subscribe(NotificationType::OnLevelEnd, NotificationHandler::Bind(this, &Shuriken::OnLevelEnd));
}

void Shuriken::OnLevelEnd(NotificationType, const Core::Notifications::NotificationParamsPtr&) { DestroyStar(); }

void Shuriken::DestroyStar() { Engine::GameObject::Destroy(&GetGameObject()); }

void Shuriken::Update()
{
    if (Engine::SpriteRenderer* sprite = _sprite.Get()) {
        Engine::Transform& t = sprite->GetTransform();
        t.SetLocalRotation(t.LocalRotation() + _tuning.rotationSpeed * Engine::Time::DeltaTime() * 30);
    }
}

void Shuriken::FlyTowardsEnemy(Player* player)
{
    Engine::Vector2 start = player->CenterPosition();
    GetGameObject().SetActive(true);
    GetTransform().SetPosition(start);
    // Cleared after the move, so that the jump to the hero leaves no streak.
    if (Engine::TrailRenderer* trail = _trail.Get()) trail->Clear();
    Engine::Tweens::DelayedCall(_tuning.lifetime, [this] { DestroyStar(); }).SetTarget(this);

    bool jetpack = player->JetpackActive();
    // Fixed at launch: 20 normally, 20 * 1.8 = 36 with the jetpack, even if the jetpack stops
    // during the flight.
    _speed = _tuning.moveSpeed * (jetpack ? 1.8f : 1.0f);

    Enemy* nearest = nullptr;
    float best = std::numeric_limits<float>::infinity();
    for (Enemy* enemy : Engine::World::Current().FindObjectsOfType<Enemy>()) {
        if (enemy->IsDead() || enemy->IsDestroyed()) continue;
        float d = Engine::Vector2::Distance(enemy->GetTransform().Position(), start);
        if (d < best) {
            best = d;
            nearest = enemy;
        }
    }
    // Reach is checked only for the nearest enemy; one exactly at maxDistanceToEnemy still counts.
    if (nearest && best <= _tuning.maxDistanceToEnemy) {
        _target = nearest;
        StartCoroutine(Homing_co());
        return;
    }
    FlyUpwards(jetpack);
}

void Shuriken::FlyUpwards(bool jetpackActive)
{
    if (Engine::Rigidbody2D* body = _rigidbody.Get())
        body->SetVelocity({0, _tuning.moveSpeed * (jetpackActive ? 1.8f : 1.0f)});
}

Engine::Routine Shuriken::Homing_co()
{
    // A hidden or dead target is still chased, until its object is gone.
    while (Enemy* target = _target.Get()) {
        if (target->IsDestroyed()) break;
        Engine::Vector2 here = GetTransform().Position();
        Engine::Vector2 to = target->GetTransform().Position() - here;
        float step = _speed * Engine::Time::DeltaTime();
        float length = to.Length();
        // At speed 20 a 0.02 s frame gives a step of 0.4, so a target 0.3 away is landed on, not
        // overshot. The same test keeps a zero length out of the division.
        GetTransform().SetPosition(length <= step ? target->GetTransform().Position() : here + to * (step / length));
        co_await Engine::NextFrame{};
    }
}

void Shuriken::OnTriggerEnter2D(Engine::Collider2D& other)
{
    // A star already destroyed must not kill a second enemy.
    if (IsDestroyed() || GetGameObject().IsDestroyed()) return;
    Enemy* enemy = other.GetGameObject().GetComponentInParent<Enemy>();
    if (!enemy) return;
    enemy->Die();
    if (Engine::TrailRenderer* trail = _trail.Get()) {
        // Detached before DestroyStar, or the trail would vanish with its parent.
        trail->GetTransform().SetParent(nullptr, true);
        trail->emitting = false;
        trail->autodestruct = true;
    }
    DestroyStar();
}
