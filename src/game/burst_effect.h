#pragma once
// One-shot particle bursts left in the world where something happened (a stomp, a break, a
// star picked up, a bubble popping). Each burst is its own object, so it outlives whatever made
// it, and removes itself once its particles are gone.

#include "engine/component.h"
#include "engine/game_object.h"
#include "engine/math.h"
#include "engine/particle_system.h"

#include <string>

enum class BurstKind { Stomp, Break, StarPickup, BubblePop };

class BurstEffect : public Engine::Component {
public:
    // Creates the burst at `position` (world) and fires it at once.
    static Engine::GameObject* Spawn(BurstKind kind, Engine::Vector2 position);
    // Sets a particle system up as `kind`'s burst (also used by templates for attached bursts):
    // how it looks comes from its preset, assets/effects/<PresetName(kind)>.json.
    static void Configure(Engine::ParticleSystem& particles, BurstKind kind);
    // The particles `kind` emits at once (the preset's "count").
    static int CountOf(BurstKind kind);
    static std::string PresetName(BurstKind kind);

    void Update() override;

private:
    float _age = 0;
    float _lifetime = 1.5f;
};
