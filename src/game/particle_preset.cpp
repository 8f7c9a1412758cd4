/*
 * Loads particle presets from JSON assets and writes their values into particle systems. Load
 * keeps one cached entry per name, shared by Json and Apply, so an asset is read on first use and
 * then served from memory. Apply runs the cached JSON through the field table built by Fields,
 * which names the settable members and their permitted ranges. Forget empties the cache and moves
 * the generation on, which tells holders of derived values that theirs are stale.
 */
#include "game/particle_preset.h"

#include <limits>
#include <map>

namespace {

using Engine::Json::Range;

// The upper bound for fields that need just a lower one.
constexpr float MAX = std::numeric_limits<float>::max();

struct Loaded {
    // Starts as an empty object, so a file that could not be loaded still reads as a preset that
    // sets nothing.
    Engine::Json::Value json = Engine::Json::Value::object();
    bool checked = false;  // its refused fields have been logged once
};

std::map<std::string, Loaded, std::less<>>& Presets()
{
    // The transparent std::less<> lets find take a string_view without building a string first.
    static std::map<std::string, Loaded, std::less<>> presets;
    return presets;
}

// The reference stays good while other presets are added, since map nodes do not move; Forget ends
// it.
Loaded& Load(std::string_view name)
{
    auto& presets = Presets();
    auto it = presets.find(name);
    if (it != presets.end()) return it->second;
    Loaded loaded;
    const std::string path = ParticlePreset::PathOf(name);
    Engine::Json::Reader reader(ParticlePreset::LOG_PREFIX, path);
    if (std::optional<Engine::Json::Value> json = reader.LoadObject(path)) loaded.json = std::move(*json);
    // A failed load is stored too, so a missing file is tried once and not again until Forget.
    return presets.emplace(std::string(name), std::move(loaded)).first->second;
}

int& GenerationCounter()
{
    static int generation = 0;
    return generation;
}

}  // namespace

std::string ParticlePreset::PathOf(std::string_view name) { return "effects/" + std::string(name) + ".json"; }

const Engine::Json::Fields<Engine::ParticleSystem>& ParticlePreset::Fields()
{
    using P = Engine::ParticleSystem;
    using Key = Engine::ColorGradient::Key;
    // The nested tables come first because the main table below refers to them. All are static and
    // built on the first call.
    static const auto burst = Engine::Json::Fields<Engine::ParticleBurst>()
                                  .Add("time", &Engine::ParticleBurst::time, Range<float>{0, MAX})
                                  .Add("count", &Engine::ParticleBurst::count, Range<int>{0, 100000});
    // Key times are fractions of the particle's life, so they run from 0 to 1.
    static const auto key
        = Engine::Json::Fields<Key>().Add("time", &Key::time, Range<float>{0, 1}).Add("color", &Key::color);
    static const auto gradient
        = Engine::Json::Fields<Engine::ColorGradient>().Add("keys", &Engine::ColorGradient::keys, key);
    static const auto sprite = Engine::Json::Fields<Engine::Sprite>()
                                   .Sparse()
                                   .Add("picture", &Engine::Sprite::picture)
                                   .Add("pixelsPerUnit", &Engine::Sprite::pixelsPerUnit, Range<float>{1e-3f, MAX})
                                   .Add("size", &Engine::Sprite::size);
    // Each entry ties a JSON name to a member. Signed quantities such as startSpeed, direction,
    // rotationSpeed and gravity carry no range, so negative values pass; sizes, times and spreads
    // start at 0.
    static const auto fields
        = Engine::Json::Fields<P>()
              .Sparse()
              .Add("duration", &P::duration, Range<float>{0, MAX})
              .Add("looping", &P::looping)
              .Add("playOnAwake", &P::playOnAwake)
              .Add("emissionRate", &P::emissionRate, Range<float>{0, MAX})
              .Add("bursts", &P::bursts, burst)
              .Add("maxParticles", &P::maxParticles, Range<int>{0, 100000})
              .Add("emitterRadius", &P::emitterRadius, Range<float>{0, MAX})
              .Add("startLifetime", &P::startLifetime, Range<float>{0, MAX})
              .Add("startLifetimeSpread", &P::startLifetimeSpread, Range<float>{0, MAX})
              .Add("startSpeed", &P::startSpeed)
              .Add("startSpeedSpread", &P::startSpeedSpread, Range<float>{0, MAX})
              .Add("startSize", &P::startSize, Range<float>{0, MAX})
              .Add("startSizeSpread", &P::startSizeSpread, Range<float>{0, MAX})
              .Add("direction", &P::direction)
              .Add("spreadAngle", &P::spreadAngle, Range<float>{0, 360})
              .Add("rotationSpeed", &P::rotationSpeed)
              .Add("gravity", &P::gravity)
              .Add("startColor", &P::startColor)
              .Add("colorOverLifetime", &P::colorOverLifetime, gradient)
              .Add("sizeOverLifetimeStart", &P::sizeOverLifetimeStart, Range<float>{0, MAX})
              .Add("sizeOverLifetimeEnd", &P::sizeOverLifetimeEnd, Range<float>{0, MAX})
              .Add("sprite", &P::sprite, sprite)
              .Add("simulationSpace", &P::simulationSpace,
                  Engine::Json::Parser<Engine::SimulationSpace>{
                      [](const Engine::Json::Value& json) -> std::optional<Engine::SimulationSpace> {
                          // The match is exact: "World" or a number yields nothing, which refuses
                          // the field.
                          if (json == "world") return Engine::SimulationSpace::World;
                          if (json == "local") return Engine::SimulationSpace::Local;
                          return std::nullopt;
                      },
                      "\"world\" or \"local\"",
                      [](const Engine::SimulationSpace& space) {
                          // The reverse of the parser above, so a written value reads back as the
                          // same space.
                          return Engine::Json::Value(space == Engine::SimulationSpace::Local ? "local" : "world");
                      }});
    return fields;
}

const Engine::Json::Value& ParticlePreset::Json(std::string_view name) { return Load(name).json; }

void ParticlePreset::Apply(std::string_view name, Engine::ParticleSystem& particles)
{
    // Taken by reference, so that setting checked below marks the cached entry and not a copy.
    Loaded& loaded = Load(name);
    Engine::Json::Reader reader(LOG_PREFIX, PathOf(name));
    // The same file refuses the same fields every time: they are said once.
    reader.SetGathering(loaded.checked);
    // Writes straight into the given system without resetting it: after preset A and then B,
    // values that B leaves out are still A's.
    Fields().Read(loaded.json, particles, reader);
    // Set after the read, so the first pass reports its refused fields and later ones stay quiet.
    loaded.checked = true;
}

void ParticlePreset::Forget()
{
    // Also ends references that Json gave out, and clears the checked marks, so refused fields are
    // reported anew.
    Presets().clear();
    // Something cached at generation 0 knows it is stale once Generation() returns 1.
    ++GenerationCounter();
}

int ParticlePreset::Generation() { return GenerationCounter(); }
