#include "game/burst_effect.h"

#include "engine/game_object.h"
#include "engine/particle_system.h"
#include "engine/time.h"

namespace {

constexpr int SORTING_LAYER_EFFECTS = 5;

}  // namespace

int BurstEffect::CountOf(BurstKind kind)
{
    switch (kind) {
    case BurstKind::Stomp:
        return 12;
    case BurstKind::Break:
        return 14;
    case BurstKind::StarPickup:
        return 16;
    case BurstKind::BubblePop:
        return 10;
    }
    return 10;
}

void BurstEffect::Configure(Engine::ParticleSystem& p, BurstKind kind)
{
    p.looping = false;
    p.playOnAwake = false;
    p.emissionRate = 0;
    p.maxParticles = 40;
    p.sortingLayer = SORTING_LAYER_EFFECTS;
    p.spreadAngle = 360;
    p.direction = 90;
    switch (kind) {
    case BurstKind::Stomp:
        p.sprite = Engine::Sprite("fx/star_sparkle", 100);
        p.startLifetime = 0.55f;
        p.startLifetimeSpread = 0.15f;
        p.startSpeed = 4.5f;
        p.startSpeedSpread = 1.5f;
        p.startSize = 0.32f;
        p.startSizeSpread = 0.08f;
        p.spreadAngle = 200;
        p.gravity = {0, -9};
        p.rotationSpeed = 360;
        p.colorOverLifetime = {Engine::Color::White(), Engine::Color::White().WithAlpha(0)};
        p.sizeOverLifetimeEnd = 0.4f;
        break;
    case BurstKind::Break:
        p.sprite = Engine::Sprite("fx/crumb_0", 100);
        p.startLifetime = 0.7f;
        p.startLifetimeSpread = 0.2f;
        p.startSpeed = 3;
        p.startSpeedSpread = 1.2f;
        p.startSize = 0.22f;
        p.startSizeSpread = 0.06f;
        p.emitterRadius = 0.6f;
        p.direction = 90;
        p.spreadAngle = 140;
        p.gravity = {0, -14};
        p.rotationSpeed = 240;
        p.colorOverLifetime
            = {{0, Engine::Color::White()}, {0.7f, Engine::Color::White()}, {1, Engine::Color::White().WithAlpha(0)}};
        break;
    case BurstKind::StarPickup:
        p.sprite = Engine::Sprite("fx/sparkle", 100);
        p.startLifetime = 0.6f;
        p.startLifetimeSpread = 0.2f;
        p.startSpeed = 3.2f;
        p.startSpeedSpread = 1;
        p.startSize = 0.3f;
        p.startSizeSpread = 0.1f;
        p.gravity = {0, -2};
        p.rotationSpeed = 180;
        p.colorOverLifetime = {Engine::Color::Hex(0xfff6b0), Engine::Color::Hex(0xffc93c, 0)};
        p.sizeOverLifetimeEnd = 0.2f;
        break;
    case BurstKind::BubblePop:
        p.sprite = Engine::Sprite("fx/soft_dot", 100);
        p.startLifetime = 0.45f;
        p.startSpeed = 4;
        p.startSpeedSpread = 1;
        p.startSize = 0.2f;
        p.startColor = Engine::Color::Hex(0xbff4ff);
        p.colorOverLifetime = {Engine::Color::White(), Engine::Color::White().WithAlpha(0)};
        break;
    }
}

Engine::GameObject* BurstEffect::Spawn(BurstKind kind, Engine::Vector2 position)
{
    Engine::GameObject* object = Engine::GameObject::Create("Burst");
    object->transform().SetPosition(position);
    auto* particles = object->AddComponent<Engine::ParticleSystem>();
    Configure(*particles, kind);
    particles->Emit(CountOf(kind));
    auto* burst = object->AddComponent<BurstEffect>();
    burst->_lifetime = particles->startLifetime + particles->startLifetimeSpread + 0.1f;
    return object;
}

void BurstEffect::Update()
{
    _age += Engine::Time::deltaTime();
    if (_age >= _lifetime) Engine::GameObject::Destroy(&gameObject());
}
