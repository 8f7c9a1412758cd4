// Particle set-ups read from assets/effects: the shipped presets give exactly the values the
// effects were written with in code, and a damaged preset keeps the code's values with one line.

#include "game/burst_effect.h"
#include "game/particle_preset.h"

#include "engine/game_object.h"
#include "engine/log.h"
#include "engine/particle_system.h"
#include "engine/resources.h"
#include "engine/world.h"

#include "fakes/temp_folder.h"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

using Engine::Color;
using Engine::ParticleSystem;

// Gives each test a fresh world and no remembered presets. Forgetting on both sides matters
// because one test reads damaged presets from a temporary folder, and those must not reach a test
// that expects the shipped ones.
class ParticlePresets : public ::testing::Test {
protected:
    void SetUp() override
    {
        Engine::Log::SetEcho(false);
        ParticlePreset::Forget();
    }
    void TearDown() override
    {
        world.reset();
        ParticlePreset::Forget();
    }
    // The component belongs to its game object in the test's world, so the reference must not be
    // used after TearDown resets that world.
    ParticleSystem& NewSystem() { return *Engine::GameObject::Create("Effect")->AddComponent<ParticleSystem>(); }
    std::unique_ptr<Engine::World> world = std::make_unique<Engine::World>();
};

// Compares floats exactly, with no tolerance, so a preset has to yield the very same float as the
// literal in code. For bursts only the number of entries is compared.
void ExpectSame(const ParticleSystem& a, const ParticleSystem& b)
{
    EXPECT_EQ(a.duration, b.duration);
    EXPECT_EQ(a.looping, b.looping);
    EXPECT_EQ(a.playOnAwake, b.playOnAwake);
    EXPECT_EQ(a.emissionRate, b.emissionRate);
    EXPECT_EQ(a.bursts.size(), b.bursts.size());
    EXPECT_EQ(a.maxParticles, b.maxParticles);
    EXPECT_EQ(a.emitterRadius, b.emitterRadius);
    EXPECT_EQ(a.startLifetime, b.startLifetime);
    EXPECT_EQ(a.startLifetimeSpread, b.startLifetimeSpread);
    EXPECT_EQ(a.startSpeed, b.startSpeed);
    EXPECT_EQ(a.startSpeedSpread, b.startSpeedSpread);
    EXPECT_EQ(a.startSize, b.startSize);
    EXPECT_EQ(a.startSizeSpread, b.startSizeSpread);
    EXPECT_EQ(a.direction, b.direction);
    EXPECT_EQ(a.spreadAngle, b.spreadAngle);
    EXPECT_EQ(a.rotationSpeed, b.rotationSpeed);
    EXPECT_EQ(a.gravity, b.gravity);
    EXPECT_EQ(a.startColor, b.startColor);
    // The sizes must match before the loop indexes both lists. A mismatch leaves this function, so
    // the fields below go unchecked, but the calling test carries on.
    ASSERT_EQ(a.colorOverLifetime.keys.size(), b.colorOverLifetime.keys.size());
    for (std::size_t i = 0; i < a.colorOverLifetime.keys.size(); ++i) {
        EXPECT_EQ(a.colorOverLifetime.keys[i].time, b.colorOverLifetime.keys[i].time) << i;
        EXPECT_EQ(a.colorOverLifetime.keys[i].color, b.colorOverLifetime.keys[i].color) << i;
    }
    EXPECT_EQ(a.sizeOverLifetimeStart, b.sizeOverLifetimeStart);
    EXPECT_EQ(a.sizeOverLifetimeEnd, b.sizeOverLifetimeEnd);
    EXPECT_EQ(a.sprite.picture, b.sprite.picture);
    EXPECT_EQ(a.sprite.pixelsPerUnit, b.sprite.pixelsPerUnit);
    EXPECT_EQ(a.sprite.size, b.sprite.size);
    EXPECT_EQ(a.simulationSpace, b.simulationSpace);
    EXPECT_EQ(a.sortingLayer, b.sortingLayer);
}

// The bursts as the code set them up before their values moved to assets.
void WrittenBurst(ParticleSystem& p, BurstKind kind)
{
    // These settings are shared by the four kinds, and the cases below override some of them. With
    // no looping and an emission rate of 0 the system gives off nothing by itself; the number of
    // particles in a burst is kept apart, in BurstEffect::CountOf.
    p.looping = false;
    p.playOnAwake = false;
    p.emissionRate = 0;
    p.maxParticles = 40;
    p.sortingLayer = 5;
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
        // Narrows the full circle of 360 set above, which the star pickup and the bubble pop keep.
        p.spreadAngle = 200;
        p.gravity = {0, -9};
        p.rotationSpeed = 360;
        p.colorOverLifetime = {Color::White(), Color::White().WithAlpha(0)};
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
        // The middle key holds full white until 0.7 of the lifetime, so a crumb that lives 0.7
        // seconds starts to fade after about 0.49.
        p.colorOverLifetime = {{0, Color::White()}, {0.7f, Color::White()}, {1, Color::White().WithAlpha(0)}};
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
        p.colorOverLifetime = {Color::Hex(0xfff6b0), Color::Hex(0xffc93c, 0)};
        p.sizeOverLifetimeEnd = 0.2f;
        break;
    case BurstKind::BubblePop:
        p.sprite = Engine::Sprite("fx/soft_dot", 100);
        // Lifetime spread, gravity and rotation are not set for this kind. They stay at the
        // particle system's defaults, so the preset has to leave them there too.
        p.startLifetime = 0.45f;
        p.startSpeed = 4;
        p.startSpeedSpread = 1;
        p.startSize = 0.2f;
        p.startColor = Color::Hex(0xbff4ff);
        p.colorOverLifetime = {Color::White(), Color::White().WithAlpha(0)};
        break;
    }
}

}  // namespace

TEST_F(ParticlePresets, TheShippedPresetsGiveTheValuesTheEffectsWereWrittenWith)
{
    // The capture opens before the first preset is read, so that a refused field or a damaged file
    // cannot pass unnoticed; the counts at the end must be zero.
    Engine::LogCapture log;
    struct Burst {
        BurstKind kind;
        int count;
    };
    for (const Burst& burst : {Burst{BurstKind::Stomp, 12}, Burst{BurstKind::Break, 14},
             Burst{BurstKind::StarPickup, 16}, Burst{BurstKind::BubblePop, 10}}) {
        // ExpectSame is shared by all the effects, so the trace is what tells which preset a
        // failure belongs to.
        SCOPED_TRACE(BurstEffect::PresetName(burst.kind));
        ParticleSystem& read = NewSystem();
        BurstEffect::Configure(read, burst.kind);
        // Both systems start out new, so a field that neither the preset nor the code sets
        // compares default with default.
        ParticleSystem& written = NewSystem();
        WrittenBurst(written, burst.kind);
        ExpectSame(read, written);
        EXPECT_EQ(BurstEffect::CountOf(burst.kind), burst.count);
    }

    struct Setup {
        const char* preset;
        std::function<void(ParticleSystem&)> written;
    };
    // These two are applied straight from their presets without BurstEffect, so looping and
    // playOnAwake are expected to keep the particle system's defaults.
    const std::vector<Setup> setups = {
        {"rice_star_sparkle",
            [](ParticleSystem& p) {
                p.sprite = Engine::Sprite("fx/sparkle", 100);
                // Three particles a second living 0.8 seconds make two or three at a time, well
                // under the limit of 8.
                p.emissionRate = 3;
                p.startLifetime = 0.8f;
                p.startSpeed = 0.4f;
                p.startSize = 0.22f;
                p.emitterRadius = 0.45f;
                p.maxParticles = 8;
                p.colorOverLifetime
                    = {{0, Color::White().WithAlpha(0)}, {0.3f, Color::White()}, {1, Color::White().WithAlpha(0)}};
            }},
        {"jetpack_exhaust",
            [](ParticleSystem& p) {
                p.sprite = Engine::Sprite("fx/flame_dot", 100);
                // Forty a second for 0.35 seconds keep about 14 alive, under the limit of 30.
                p.emissionRate = 40;
                p.startLifetime = 0.35f;
                p.startSpeed = 5;
                p.startSpeedSpread = 1;
                p.direction = -90;
                p.spreadAngle = 30;
                p.startSize = 0.3f;
                p.emitterRadius = 0.35f;
                p.maxParticles = 30;
                p.sizeOverLifetimeEnd = 0.2f;
            }},
    };
    for (const Setup& setup : setups) {
        SCOPED_TRACE(setup.preset);
        ParticleSystem& read = NewSystem();
        ParticlePreset::Apply(setup.preset, read);
        ParticleSystem& written = NewSystem();
        setup.written(written);
        ExpectSame(read, written);
    }
    EXPECT_EQ(log.Count(Engine::LogLevel::Error), 0u);
    EXPECT_EQ(log.Count(Engine::LogLevel::Warning), 0u);
}

TEST_F(ParticlePresets, ARefusedFieldIsSaidOnceAndKeepsTheCodesValue)
{
    SkyhopTest::TempFolder folder;
    // The assets root is shared by the whole process, so it is saved here and put back on the last
    // line. The checks in between are EXPECTs, which do not return early and skip that step.
    const std::filesystem::path savedRoot = Engine::Resources::AssetsRoot();
    Engine::Resources::SetAssetsRoot(folder.Path());
    std::filesystem::create_directories(folder / "effects");
    // Four fields are refused, each for its own reason: a negative count, text in place of a
    // number, an angle above 360, and a gravity of 1e39, which is beyond the largest float of
    // about 3.4e38. Only startSize is usable.
    std::ofstream(folder / "effects/stomp_burst.json")
        << R"({"count": -3, "startSpeed": "fast", "spreadAngle": 720, "startSize": 0.5, "gravity": [0, 1e39]})";
    // The text breaks off after the comma, so the whole file fails to parse and even its valid
    // count is lost.
    std::ofstream(folder / "effects/break_burst.json") << R"({"count": 14, )";
    Engine::LogCapture log;
    ParticleSystem& stomp = NewSystem();
    // The default speed is taken before Configure runs, to compare with afterwards.
    const float codeSpeed = stomp.startSpeed;
    BurstEffect::Configure(stomp, BurstKind::Stomp);
    // The second Configure, like the second CountOf below, gives the same faults another chance to
    // be logged; each must still appear once.
    BurstEffect::Configure(NewSystem(), BurstKind::Stomp);
    // The shipped preset says 12, so 10 can come only from the code.
    EXPECT_EQ(BurstEffect::CountOf(BurstKind::Stomp), 10) << "a refused count keeps the code's";
    EXPECT_EQ(BurstEffect::CountOf(BurstKind::Stomp), 10);
    EXPECT_EQ(stomp.startSpeed, codeSpeed);
    EXPECT_EQ(stomp.spreadAngle, 360);
    EXPECT_EQ(stomp.gravity, (Engine::Vector2{0, 0}));
    EXPECT_EQ(stomp.startSize, 0.5f) << "the good fields still count";
    EXPECT_FALSE(stomp.looping) << "what makes it a burst stays in code";
    for (const char* field : {"count", "startSpeed", "spreadAngle", "gravity"})
        EXPECT_EQ(log.Count(std::string("[Effects] effects/stomp_burst.json: field \"") + field + "\""), 1u) << field;

    ParticleSystem& crumbs = NewSystem();
    BurstEffect::Configure(crumbs, BurstKind::Break);
    BurstEffect::Configure(NewSystem(), BurstKind::Break);
    EXPECT_EQ(log.Count("[Effects] effects/break_burst.json is damaged (not JSON)"), 1u);
    // The shipped preset sets 40 here, so 100 shows that nothing of the damaged file was applied,
    // while playOnAwake is still turned off by the code.
    EXPECT_EQ(crumbs.maxParticles, 100) << "the particle system's own default";
    EXPECT_FALSE(crumbs.playOnAwake);
    // Four refused fields and one damaged file make five errors.
    EXPECT_EQ(log.Count(Engine::LogLevel::Error), 5u);
    Engine::Resources::SetAssetsRoot(savedRoot);
}
