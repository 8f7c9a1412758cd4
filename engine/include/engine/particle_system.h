#pragma once
// Particle effects (dust, sparks, flames, pops): particles emitted at a rate and in bursts,
// each living `startLifetime` seconds, moving from its start speed under `gravity`, taking its
// colour and size from curves over its life. Drawn as one batch of quads with SDL_RenderGeometry,
// textured by `sprite` or a soft disc.
//
// Simulation runs on game time every frame (drawn or not) from the renderer's frame hook, so
// it stops while time is paused and repeats exactly in headless runs: each system draws its
// randomness from its own generator, seeded by `randomSeed` (0: a seed from creation order).

#include "engine/color_gradient.h"
#include "engine/drawable.h"
#include "engine/math.h"
#include "engine/sprite.h"
#include "engine/texture.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace Engine {

enum class SimulationSpace {
    World,  // particles stay where they were emitted when the emitter moves
    Local,  // particles move, turn and scale with the emitter
};

struct ParticleBurst {
    float time = 0;  // seconds into each cycle of `duration`
    int count = 10;
};

struct Particle {
    Vector2 position;  // in the simulation space
    Vector2 velocity;  // units per second
    float age = 0;
    float lifetime = 1;
    float size = 1;      // world units at birth
    float rotation = 0;  // degrees
};

class ParticleSystem : public Drawable {
public:
    // Emission.
    float duration = 1;  // one cycle, seconds
    bool looping = true;
    bool playOnAwake = true;
    float emissionRate = 10;  // particles per second while playing
    std::vector<ParticleBurst> bursts;
    int maxParticles = 100;
    float emitterRadius = 0;  // birth points fill a circle this wide around the emitter
    // Start values; a spread picks uniformly in value ± spread.
    float startLifetime = 1;
    float startLifetimeSpread = 0;
    float startSpeed = 2;
    float startSpeedSpread = 0;
    float startSize = 0.2f;
    float startSizeSpread = 0;
    float direction = 90;     // degrees counter-clockwise from +x, in the emitter's frame
    float spreadAngle = 360;  // the cone's full opening, degrees
    float rotationSpeed = 0;  // degrees per second
    // Over the particle's life (0 at birth, 1 at death).
    Vector2 gravity{};  // units per second², in the simulation space
    Color startColor = Color::White();
    ColorGradient colorOverLifetime{Color::White(), Color::White().WithAlpha(0)};
    float sizeOverLifetimeStart = 1;  // size factor at birth
    float sizeOverLifetimeEnd = 1;    // size factor at death
    // Looks.
    Sprite sprite;  // empty: a soft disc
    SimulationSpace simulationSpace = SimulationSpace::World;
    std::uint32_t randomSeed = 0;

    // Starts (or restarts) the cycle; bursts at time 0 fire on the next step.
    void Play();
    // Stops emitting; live particles finish their lives. `clear` removes them too.
    void Stop(bool clear = false);
    void Clear();
    // Emits `count` particles now, playing or not (up to maxParticles), times the density.
    void Emit(int count);

    // The share of particles every system emits (1 by default; reduced motion asks for a
    // quarter): bursts and rates are scaled, a burst of at least one keeps at least one.
    static void SetDensity(float density);
    static float Density();
    // From Play until Stop; a system that does not loop stops playing once its cycle is over and
    // its last particle is gone.
    bool IsPlaying() const { return _playing; }
    bool IsEmitting() const { return _emitting; }
    std::size_t ParticleCount() const { return _particles.size(); }
    const std::vector<Particle>& Particles() const { return _particles; }

    // Advances the system by `DeltaTime` seconds (the renderer calls it every frame).
    void Simulate(float deltaTime);

    void Awake() override;
    void Advance(float deltaTime) override { Simulate(deltaTime); }
    void Draw(RenderContext& context) override;
    void Prepare(RenderContext& context) override;

private:
    // The texture particles are drawn with; false when there is none.
    bool FetchTexture(RenderContext& context);
    float Random01();
    float Spread(float value, float spread) { return value + (Random01() * 2 - 1) * spread; }
    void EmitOne();
    void EmitUnscaled(int count);
    void Seed();

    std::vector<Particle> _particles;
    bool _playing = false;
    bool _emitting = false;
    float _time = 0;
    float _toEmit = 0;
    std::uint64_t _random = 0;
    std::shared_ptr<Texture> _texture;
};

}  // namespace Engine
