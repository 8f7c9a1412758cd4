#include "game/burst_effect.h"

#include "game/particle_preset.h"

#include "engine/game_object.h"
#include "engine/particle_system.h"
#include "engine/time.h"

#include <map>

namespace {

constexpr int SORTING_LAYER_EFFECTS = 5;

// What a burst's asset says beside its particles.
struct BurstShape {
    int count = 10;  // particles emitted at once
};

const char* PresetOf(BurstKind kind)
{
    switch (kind) {
    case BurstKind::Stomp:
        return "stomp_burst";
    case BurstKind::Break:
        return "break_burst";
    case BurstKind::StarPickup:
        return "star_pickup_burst";
    case BurstKind::BubblePop:
        return "bubble_pop_burst";
    }
    return "stomp_burst";
}

}  // namespace

std::string BurstEffect::PresetName(BurstKind kind) { return PresetOf(kind); }

int BurstEffect::CountOf(BurstKind kind)
{
    static const auto fields
        = Engine::Json::Fields<BurstShape>().Add("count", &BurstShape::count, Engine::Json::Range<int>{0, 10000});
    // Read once per kind (until the presets are forgotten), so a refused count is said once.
    static std::map<BurstKind, int> counts;
    static int generation = -1;
    if (generation != ParticlePreset::Generation()) {
        counts.clear();
        generation = ParticlePreset::Generation();
    }
    if (auto it = counts.find(kind); it != counts.end()) return it->second;
    Engine::Json::Reader reader(ParticlePreset::LOG_PREFIX, ParticlePreset::PathOf(PresetOf(kind)));
    BurstShape shape;
    fields.Read(ParticlePreset::Json(PresetOf(kind)), shape, reader);
    return counts[kind] = shape.count;
}

void BurstEffect::Configure(Engine::ParticleSystem& p, BurstKind kind)
{
    // A burst fires once, when asked, and draws over the level; its asset says how it looks.
    p.looping = false;
    p.playOnAwake = false;
    p.emissionRate = 0;
    p.sortingLayer = SORTING_LAYER_EFFECTS;
    ParticlePreset::Apply(PresetOf(kind), p);
}
Engine::GameObject* BurstEffect::Spawn(BurstKind kind, Engine::Vector2 position)
{
    Engine::GameObject* object = Engine::GameObject::Create("Burst");
    object->GetTransform().SetPosition(position);
    auto* particles = object->AddComponent<Engine::ParticleSystem>();
    Configure(*particles, kind);
    particles->Emit(CountOf(kind));
    auto* burst = object->AddComponent<BurstEffect>();
    burst->_lifetime = particles->startLifetime + particles->startLifetimeSpread + 0.1f;
    return object;
}

void BurstEffect::Update()
{
    _age += Engine::Time::DeltaTime();
    if (_age >= _lifetime) Engine::GameObject::Destroy(&GetGameObject());
}
