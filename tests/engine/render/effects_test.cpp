// Particles and trails: emission by bursts and rate, lifetimes, gravity, caps, repeatable
// randomness, simulation on game time, and drawing with SDL_RenderGeometry.

#include "render_fixture.h"

#include "engine/draw_record.h"
#include "engine/particle_system.h"
#include "engine/trail_renderer.h"
#include "engine/transform.h"

using Engine::Color;
using Engine::GameObject;
using Engine::ParticleSystem;
using Engine::TrailRenderer;
using Engine::Vector2;
using namespace RenderTest;

namespace {

// Gives a quiet baseline: with a rate of 0 and no looping, particles come from the bursts or Emit
// calls a test adds itself. The fixed seed makes two systems built here draw the same random
// values. Tests that never call Play still see their bursts, because the system starts by itself
// once frames run.
ParticleSystem* AddParticles(Vector2 at)
{
    GameObject* o = GameObject::Create("particles");
    o->GetTransform().SetPosition(at);
    auto* p = o->AddComponent<ParticleSystem>();
    p->emissionRate = 0;
    p->looping = false;
    p->startLifetime = 1;
    p->randomSeed = 7;
    return p;
}

// The rectangle is half-open, so x1 and y1 can be the frame's width and height. A pixel counts
// when it is further than a tolerance of 8 from the background colour.
int CountNonBackground(SDL_Surface* frame, int x0, int y0, int x1, int y1)
{
    int count = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x)
            if (!Near(PixelAt(frame, x, y), ToRgba(BACKGROUND), 8)) ++count;
    return count;
}

}  // namespace

class EffectsTest : public RenderFixture { };

TEST_F(EffectsTest, BurstsAndRateEmitOnGameTime)
{
    struct Case {
        std::vector<Engine::ParticleBurst> bursts;
        float rate;
        double seconds;
        std::size_t expected;
    };
    // At 30 frames a second, 0.4 s is 12 frames and stops short of the burst at 0.5 s, leaving 5
    // particles; 0.6 s is 18 frames and passes it, giving 5 + 7 = 12. The last case has no burst:
    // 30 a second for half a second makes 15.
    const Case cases[] = {
        {{{0, 12}}, 0, 1.0 / 30, 12},
        {{{0, 5}, {0.5f, 7}}, 0, 0.4, 5},
        {{{0, 5}, {0.5f, 7}}, 0, 0.6, 12},
        {{}, 30, 0.5, 15},
    };
    for (const Case& c : cases) {
        ParticleSystem* p = AddParticles({0, 0});
        p->bursts = c.bursts;
        p->emissionRate = c.rate;
        // Longer than the longest case, so no particle dies before the count.
        p->startLifetime = 5;
        p->Play();
        // Rounded rather than cut: a product such as 0.6 * 30 may land just under 18 in floating
        // point, and a bare cast would then lose a frame.
        int frames = static_cast<int>(std::lround(c.seconds * 30));
        RunFrames(frames);
        EXPECT_EQ(p->ParticleCount(), c.expected) << c.seconds << " s";
        GameObject::Destroy(&p->GetGameObject());
        // A frame after Destroy lets the world process the removal before the next case adds its
        // own system.
        RunFrames(1);
    }
}

TEST_F(EffectsTest, ADensityOfAQuarterCutsBurstsRatesAndEmitsToAQuarter)
{
    struct Case {
        std::vector<Engine::ParticleBurst> bursts;
        float rate;
        int emit;
        std::size_t expected;
    };
    // Quartered, 16 gives 4, 40 gives 10 and 12 gives 3; 2 would give half a particle and is
    // raised to 1.
    const Case cases[] = {
        {{{0, 16}}, 0, 0, 4}, {{{0, 2}}, 0, 0, 1},  // a burst keeps at least one particle
        {{}, 40, 0, 10},                            // a second of 40 a second
        {{}, 0, 12, 3},                             // a direct emission
    };
    // Density is static and so applies to every system. It must be back at 1 before the test ends,
    // and the loop uses EXPECT rather than ASSERT, so a failed count can't skip that reset.
    ParticleSystem::SetDensity(0.25f);
    for (const Case& c : cases) {
        ParticleSystem* p = AddParticles({0, 0});
        p->bursts = c.bursts;
        p->emissionRate = c.rate;
        p->startLifetime = 5;
        p->looping = false;
        // Slightly longer than the 30 frames run below, so that a non-looping system keeps
        // emitting for the whole second.
        p->duration = 1.01f;
        p->Play();
        if (c.emit > 0) p->Emit(c.emit);
        RunFrames(30);
        EXPECT_EQ(p->ParticleCount(), c.expected);
        GameObject::Destroy(&p->GetGameObject());
        RunFrames(1);
    }
    ParticleSystem::SetDensity(1);
}

TEST_F(EffectsTest, ParticlesDieAtTheEndOfTheirLifeAndAOneShotStops)
{
    ParticleSystem* p = AddParticles({0, 0});
    p->bursts = {{0, 10}};
    p->startLifetime = 0.5f;
    p->duration = 0.2f;
    RunFrames(1);
    EXPECT_EQ(p->ParticleCount(), 10u);
    EXPECT_TRUE(p->IsPlaying());
    // With the first frame this makes 17 frames, about 0.57 s: past the 0.5 s lifetime and well
    // past the 0.2 s duration. Both have run out by now, so the check doesn't tell which of them
    // ends playing.
    RunFrames(16);
    EXPECT_EQ(p->ParticleCount(), 0u);
    EXPECT_FALSE(p->IsPlaying());
}

TEST_F(EffectsTest, TimeScaleZeroFreezesTheEffect)
{
    ParticleSystem* p = AddParticles({0, 0});
    p->bursts = {{0, 4}};
    p->startSpeed = 3;
    RunFrames(1);
    Vector2 before = p->Particles()[0].position;
    Engine::Time::SetTimeScale(0);
    // Ten frames at normal scale would move the particle by about a unit at speed 3, so an exact
    // match of positions shows that no game time reached it.
    RunFrames(10);
    EXPECT_EQ(p->Particles()[0].position, before);
    // The scale is global and would otherwise stay at zero for later tests.
    Engine::Time::SetTimeScale(1);
}

TEST_F(EffectsTest, MotionFollowsSpeedDirectionAndGravity)
{
    ParticleSystem* p = AddParticles({1, 2});
    p->startSpeed = 2;
    p->direction = 0;
    p->spreadAngle = 0;
    p->gravity = {0, -10};
    p->Emit(1);
    const double dt = 0.01;
    // Stepping by hand keeps the frame loop out of it: 50 steps of 0.01 s make 0.5 s, inside the 1
    // s lifetime. Direction 0 points along +x, so x reaches 2. The exact fall ends at y = 0.75;
    // updating velocity before position adds 10 * 0.01² * (50 * 51 / 2) = 1.275 of fall, ending at
    // 0.725, within the tolerance.
    for (int i = 0; i < 50; ++i) p->Simulate(static_cast<float>(dt));
    const Engine::Particle& q = p->Particles()[0];
    EXPECT_NEAR(q.position.x, 1 + 2 * 0.5f, 1e-3f);
    EXPECT_NEAR(q.position.y, 2 - 0.5f * 10 * 0.25f, 0.06f);  // semi-implicit steps land a little lower
    EXPECT_NEAR(q.velocity.y, -5, 1e-3f);
}

TEST_F(EffectsTest, MaxParticlesCapsEmission)
{
    ParticleSystem* p = AddParticles({0, 0});
    p->maxParticles = 20;
    // The 30 particles over the cap are dropped, not queued.
    p->Emit(50);
    EXPECT_EQ(p->ParticleCount(), 20u);
    p->Clear();
    EXPECT_EQ(p->ParticleCount(), 0u);
}

TEST_F(EffectsTest, SameSeedSameParticles)
{
    ParticleSystem* a = AddParticles({0, 0});
    ParticleSystem* b = AddParticles({0, 0});
    for (ParticleSystem* p : {a, b}) {
        p->startSpeedSpread = 1;
        p->startLifetimeSpread = 0.3f;
        p->bursts = {{0, 30}};
    }
    RunFrames(5);
    // The loop indexes both lists by the first one's count, so unequal counts must stop the test
    // here.
    ASSERT_EQ(a->ParticleCount(), b->ParticleCount());
    for (std::size_t i = 0; i < a->ParticleCount(); ++i)
        EXPECT_EQ(a->Particles()[i].position, b->Particles()[i].position);
    // And the spread really spreads.
    EXPECT_NE(a->Particles()[0].position, a->Particles()[1].position);
}

TEST_F(EffectsTest, LocalParticlesMoveWithTheEmitter)
{
    ParticleSystem* world = AddParticles({0, 0});
    ParticleSystem* local = AddParticles({0, 0});
    local->simulationSpace = Engine::SimulationSpace::Local;
    for (ParticleSystem* p : {world, local}) {
        p->startSpeed = 0;
        p->Emit(1);
    }
    // No frame runs after the move. The world particle keeps its stored position, while the local
    // one is stored relative to the emitter and needs TransformPoint to give its place in the
    // world.
    world->GetTransform().SetPosition({3, 0});
    local->GetTransform().SetPosition({3, 0});
    EXPECT_EQ(world->Particles()[0].position, Vector2(0, 0));
    EXPECT_EQ(local->GetTransform().TransformPoint(local->Particles()[0].position), Vector2(3, 0));
}

TEST_F(EffectsTest, ParticlesAreDrawnWhereTheyAre)
{
    ParticleSystem* p = AddParticles({-1.5f, 0});
    p->startSpeed = 0;
    p->startSize = 0.5f;
    p->startColor = Color(1, 0.5f, 0);
    // White at both ends leaves the start colour unchanged at any age.
    p->colorOverLifetime = {Color::White(), Color::White()};
    p->Emit(3);
    ASSERT_NE(Draw(), nullptr);
    Rgba at = PixelAtWorld({-1.5f, 0});
    EXPECT_TRUE(Near(at, {255, 128, 0, 255}, 6)) << at.r << "," << at.g << "," << at.b;
    EXPECT_TRUE(Near(PixelAtWorld({1.5f, 0}), ToRgba(BACKGROUND)));
    // At 100 pixels a unit with the origin at column 270, the particles centre on column 120 and
    // span about 95 to 145. Everything from column 300 rightwards must stay background.
    EXPECT_EQ(CountNonBackground(frame, 300, 0, 540, 960), 0);
}

TEST_F(EffectsTest, ParticlesOfTheirTexturesSizeAreCopiedUnscaledOnWholePixels)
{
    // A particle is one copy of the system's texture: rasterised at the particle's size and put on
    // whole pixels, the copy is a plain blit, not a per-particle rescale of a larger picture.
    struct Case {
        const char* what;
        std::string picture;  // empty: the soft disc
        float size;           // world units; the camera shows 100 pixels a unit
        int pixels;           // the texture's side
    };
    // Sizes times 100 pixels a unit: 0.2 gives 20, and 0.238 gives 23.8, which rounds to 24.
    const Case cases[] = {
        {"soft disc", "", 0.2f, 20},
        {"picture", "square", 0.238f, 24},
    };
    for (const Case& c : cases) {
        // An off-grid position, so corners that were not snapped would show fractions of a pixel.
        ParticleSystem* p = AddParticles({0.123f, -0.456f});
        if (!c.picture.empty()) p->sprite = Engine::Sprite(c.picture, 100);
        p->startSpeed = 1;
        p->startSize = c.size;
        p->Emit(5);
        RunFrames(1);
        std::vector<Engine::RecordedDraw> draws;
        Engine::RecordDraws(&draws);
        Draw();
        // The recorder holds a pointer to a vector local to this pass, so it is detached before
        // any ASSERT can leave the test.
        Engine::RecordDraws(nullptr);
        const Engine::RecordedDraw* geometry = nullptr;
        for (const Engine::RecordedDraw& d : draws)
            if (d.kind == Engine::RecordedDraw::Kind::Geometry) geometry = &d;
        ASSERT_NE(geometry, nullptr) << c.what;
        ASSERT_NE(geometry->texture, nullptr) << c.what;
        int width = 0, height = 0;
        SDL_QueryTexture(geometry->texture, nullptr, nullptr, &width, &height);
        EXPECT_EQ(width, c.pixels) << c.what;
        EXPECT_EQ(height, c.pixels) << c.what;
        ASSERT_EQ(geometry->vertices.size(), 4u * 5) << c.what;
        for (std::size_t q = 0; q < geometry->vertices.size(); q += 4) {
            // Four vertices make a quad, and the first and third are opposite corners, so their
            // difference is its width and height.
            const SDL_FPoint a = geometry->vertices[q].position, b = geometry->vertices[q + 2].position;
            EXPECT_EQ(b.x - a.x, static_cast<float>(c.pixels)) << c.what;
            EXPECT_EQ(b.y - a.y, static_cast<float>(c.pixels)) << c.what;
            EXPECT_EQ(a.x, std::round(a.x)) << c.what;
            EXPECT_EQ(a.y, std::round(a.y)) << c.what;
        }
        GameObject::Destroy(&p->GetGameObject());
        RunFrames(1);
    }
}

TEST_F(EffectsTest, TrailRecordsPointsAndForgetsThemAfterItsTime)
{
    GameObject* o = GameObject::Create("star");
    auto* trail = o->AddComponent<TrailRenderer>();
    trail->time = 0.5f;
    trail->minVertexDistance = 0.1f;
    for (int i = 0; i < 10; ++i) {
        o->GetTransform().SetPosition({-2 + 0.2f * i, 0});
        RunFrames(1);
    }
    // The steps of 0.2 exceed the 0.1 minimum, so every frame adds a point, and the oldest is
    // about 0.3 s old, inside the 0.5 s limit. Three more frames bring it to 0.4 s; the 20 after
    // that take even the newest past 0.5 s.
    EXPECT_EQ(trail->PositionCount(), 10u);
    // Standing still adds nothing, and the old points expire.
    RunFrames(3);
    EXPECT_EQ(trail->PositionCount(), 10u);
    RunFrames(20);
    EXPECT_EQ(trail->PositionCount(), 0u);
    // Moves shorter than the minimum distance add no point.
    o->GetTransform().SetPosition({0, 0});
    RunFrames(1);
    o->GetTransform().SetPosition({0.05f, 0});
    RunFrames(1);
    EXPECT_EQ(trail->PositionCount(), 1u);
    trail->Clear();
    EXPECT_EQ(trail->PositionCount(), 0u);
}

TEST_F(EffectsTest, TrailIsDrawnAlongItsPathTaperingToItsEnd)
{
    GameObject* o = GameObject::Create("star");
    auto* trail = o->AddComponent<TrailRenderer>();
    trail->time = 2;
    trail->startWidth = 0.4f;
    // Equal widths make an even band 0.4 high around y = 1, from 0.8 to 1.2. The probe at 1.1
    // falls inside it and the one at 1.5 outside; the one at -1 would catch a trail drawn upside
    // down.
    trail->endWidth = 0.4f;
    trail->colorGradient = {Color(0, 1, 1), Color(0, 1, 1)};
    for (int i = 0; i <= 20; ++i) {
        o->GetTransform().SetPosition({-2 + 0.2f * i, 1});
        RunFrames(1);
    }
    ASSERT_NE(Draw(), nullptr);
    EXPECT_TRUE(Near(PixelAtWorld({0, 1}), {0, 255, 255, 255}, 6));
    EXPECT_TRUE(Near(PixelAtWorld({-1.5f, 1.1f}), {0, 255, 255, 255}, 6));
    EXPECT_TRUE(Near(PixelAtWorld({0, 1.5f}), ToRgba(BACKGROUND)));
    EXPECT_TRUE(Near(PixelAtWorld({0, -1}), ToRgba(BACKGROUND)));
}

TEST_F(EffectsTest, DetachedAutodestructTrailGoesWhenEmpty)
{
    GameObject* o = GameObject::Create("trail");
    auto* trail = o->AddComponent<TrailRenderer>();
    trail->time = 0.2f;
    trail->autodestruct = true;
    // The weak reference lets the test ask about the object after it has gone. Neither o nor trail
    // may be used once the trail has expired: 12 idle frames are 0.4 s, twice its time.
    Engine::WeakRef<GameObject> ref(o);
    for (int i = 0; i < 5; ++i) {
        o->GetTransform().SetPosition({0.3f * i, 0});
        RunFrames(1);
    }
    EXPECT_TRUE(ref.IsAlive());
    RunFrames(12);
    EXPECT_FALSE(ref);
}
