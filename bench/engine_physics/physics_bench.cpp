// The cost of a physics frame at the busiest moment of a level (220 bodies: the hero, 120
// platforms, 40 enemies of which 20 walk, 45 stars, 14 thrown stars in flight) through the
// engine's wrapper, against a bare Box2D world holding the same bodies, moved the same way and
// stepped once. The wrapper's extra work (transform sync both ways, contact bookkeeping and
// delivery, the kinematic trigger pass, the frame around it) should stay within 1.5 times that.

#include "engine/box_collider2d.h"
#include "engine/game_object.h"
#include "engine/log.h"
#include "engine/physics2d.h"
#include "engine/rigidbody2d.h"
#include "engine/time.h"
#include "engine/world.h"
#include "goals.h"

#include <benchmark/benchmark.h>
#include <box2d/box2d.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <memory>
#include <optional>
#include <vector>

namespace {

constexpr float STEP = Engine::Physics2D::FIXED_STEP;
constexpr int PLATFORMS = 120, ENEMIES = 40, WALKERS = 20, STARS = 45, THROWN = 14;
constexpr float HALF_WIDTH = 4;
// The platforms are 1.2 units apart from y = 0, so the last of the 120 sits at 142.8, just under
// this 144.
constexpr float TOP = PLATFORMS * 1.2f;

// The same layout for both worlds.
struct Placement {
    // The centre of the box, not a corner: both worlds put the body here and centre the shape on
    // it. The size holds full extents, which is why the bare side halves them for SetAsBox.
    Engine::Vector2 position;
    Engine::Vector2 size;
    bool trigger;
};
struct Layout {
    std::vector<Placement> platforms, enemies, stars, thrown;
    Layout()
    {
        // A fixed seed gives the same layout on each run, so timings from different runs compare
        // the same scene. Adding or reordering a draw shifts all the positions drawn after it.
        unsigned seed = 12345;
        // One step of a linear congruential generator. Bits 16 to 30 of the seed are taken as 0 to
        // 32767 and scaled to 0 to 1, both ends included; the unsigned arithmetic wraps by design.
        auto next = [&] {
            seed = seed * 1103515245u + 12345u;
            return static_cast<float>((seed >> 16) & 0x7fff) / 32767.0f;
        };
        for (int i = 0; i < PLATFORMS; ++i) platforms.push_back({{-3 + 6 * next(), 1.2f * i}, {1.6f, 0.3f}, false});
        for (int i = 0; i < ENEMIES; ++i) {
            // Enemies take platforms 0, 3, 6 up to 117, so with 40 enemies and 120 platforms no
            // two share one.
            const Placement& p = platforms[static_cast<std::size_t>(3 * i % PLATFORMS)];
            // The lift of 0.55 is half the platform's height plus half the enemy's (0.15 + 0.4),
            // so the enemy starts exactly on the top surface.
            enemies.push_back({{p.position.x, p.position.y + 0.55f}, {0.8f, 0.8f}, false});
        }
        // Braced initialisers are evaluated left to right, so x is drawn before y whatever the
        // compiler. Function arguments would not promise that.
        for (int i = 0; i < STARS; ++i) stars.push_back({{-3 + 6 * next(), TOP * next()}, {0.5f, 0.5f}, true});
        for (int i = 0; i < THROWN; ++i) thrown.push_back({{-3 + 6 * next(), TOP * next()}, {0.3f, 0.3f}, true});
    }
};
const Layout LAYOUT;

// Walkers cross the playfield and turn at the walls, as the game's walking enemies do.
float Walk(float x, float& direction)
{
    // Three units per second, moved by one step. The direction turns once x is past 3.6 (the wall
    // at 4 less half the enemy's width), so a walker may overshoot by up to one step before it
    // heads back.
    x += 3 * STEP * direction;
    if (x > HALF_WIDTH - 0.4f) direction = -1;
    if (x < -HALF_WIDTH + 0.4f) direction = 1;
    return x;
}

// Nanoseconds per iteration, filled in by the two benchmarks. Zero means that side has not run,
// and the ratios are skipped then.
double g_bareNanos = 0;
double g_engineNanos = 0;

// Builds the layout directly in Box2D, then per iteration moves the walkers, wraps the thrown
// stars, relaunches the hero and steps once. Any change to this movement needs its twin in
// BM_EnginePhysicsFrame, or the ratio compares different work.
void BM_BareBox2DStep(benchmark::State& state)
{
    b2World world(b2Vec2(0, -9.81f));
    auto add = [&](const Placement& p, b2BodyType type) {
        b2BodyDef def;
        def.type = type;
        def.position.Set(p.position.x, p.position.y);
        b2Body* body = world.CreateBody(&def);
        b2PolygonShape box;
        box.SetAsBox(p.size.x / 2, p.size.y / 2);
        b2FixtureDef fixture;
        fixture.shape = &box;
        fixture.density = 1;
        fixture.friction = 0.4f;
        fixture.isSensor = p.trigger;
        body->CreateFixture(&fixture);
        return body;
    };
    b2Body* hero = add({{0, 0.8f}, {0.8f, 0.8f}, false}, b2_dynamicBody);
    hero->SetFixedRotation(true);
    for (const auto& p : LAYOUT.platforms) add(p, b2_staticBody);
    std::vector<b2Body*> walkers;
    std::vector<float> directions(WALKERS, 1.0f);
    for (std::size_t i = 0; i < LAYOUT.enemies.size(); ++i) {
        // Walkers are static bodies too, moved by SetTransform, since the engine side gives
        // enemies a collider and no Rigidbody2D.
        b2Body* b = add(LAYOUT.enemies[i], b2_staticBody);
        if (i < WALKERS) walkers.push_back(b);
    }
    for (const auto& p : LAYOUT.stars) add(p, b2_staticBody);
    std::vector<b2Body*> thrown;
    for (const auto& p : LAYOUT.thrown) {
        thrown.push_back(add(p, b2_kinematicBody));
        thrown.back()->SetLinearVelocity(b2Vec2(0, 20));
    }

    // The clock starts after the setup, so creating the bodies does not count towards the time per
    // step.
    auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        for (std::size_t i = 0; i < walkers.size(); ++i) {
            b2Vec2 p = walkers[i]->GetPosition();
            walkers[i]->SetTransform(b2Vec2(Walk(p.x, directions[i]), p.y), 0);
        }
        // A star past the top returns to y = 0 with its x kept. SetTransform leaves the velocity
        // alone, so it goes on rising at 20 units per second and needs about 7.2 s for the 144
        // units.
        for (b2Body* t : thrown)
            if (t->GetPosition().y > TOP) t->SetTransform(b2Vec2(t->GetPosition().x, 0), 0);
        // A new jump starts whenever the vertical speed is nearly zero, which keeps the hero from
        // resting long enough for Box2D to put it to sleep and make the step cheaper.
        if (std::fabs(hero->GetLinearVelocity().y) < 0.05f) hero->SetLinearVelocity(b2Vec2(0, 8));
        // 8 velocity iterations and 3 position iterations for the solver.
        world.Step(STEP, 8, 3);
        benchmark::DoNotOptimize(hero->GetPosition());
    }
    double nanos = std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - start).count();
    // The library may call this function several times with growing iteration counts until the
    // minimum time is met. Each call overwrites the value, so the last one stands.
    g_bareNanos = nanos / static_cast<double>(state.iterations());
}

void BM_EnginePhysicsFrame(benchmark::State& state)
{
    using namespace Engine;
    Log::SetEcho(false);
    // With a manual clock, engine time moves by what the loop advances and not by how long a frame
    // really takes.
    auto clock = std::make_shared<ManualClock>();
    Time::SetSource(clock);
    Time::Reset();
    {
        // The inner block destroys the world before the time source is taken away below, so its
        // teardown still has the clock.
        World world;
        auto add = [&](const char* name, const Placement& p, std::optional<RigidbodyType2D> type) {
            GameObject* o = GameObject::Create(name);
            o->GetTransform().SetPosition(p.position);
            // Without a type the object gets a collider alone; the bare side makes a static body
            // for the same placement.
            if (type) o->AddComponent<Rigidbody2D>()->SetBodyType(*type);
            auto* box = o->AddComponent<BoxCollider2D>();
            box->SetSize(p.size);
            box->SetIsTrigger(p.trigger);
            return o;
        };
        GameObject* heroObject = add("hero", {{0, 0.8f}, {0.8f, 0.8f}, false}, RigidbodyType2D::Dynamic);
        Rigidbody2D* hero = heroObject->GetComponent<Rigidbody2D>();
        hero->SetFreezeRotation(true);
        for (const auto& p : LAYOUT.platforms) add("platform", p, std::nullopt);
        std::vector<GameObject*> walkers;
        std::vector<float> directions(WALKERS, 1.0f);
        for (std::size_t i = 0; i < LAYOUT.enemies.size(); ++i) {
            GameObject* o = add("enemy", LAYOUT.enemies[i], std::nullopt);
            if (i < WALKERS) walkers.push_back(o);
        }
        for (const auto& p : LAYOUT.stars) add("star", p, std::nullopt);
        std::vector<GameObject*> thrown;
        for (const auto& p : LAYOUT.thrown) {
            thrown.push_back(add("shuriken", p, RigidbodyType2D::Kinematic));
            thrown.back()->GetComponent<Rigidbody2D>()->SetVelocity({0, 20});
        }

        auto start = std::chrono::steady_clock::now();
        for (auto _ : state) {
            for (std::size_t i = 0; i < walkers.size(); ++i) {
                Vector2 p = walkers[i]->GetTransform().Position();
                walkers[i]->GetTransform().SetPosition({Walk(p.x, directions[i]), p.y});
            }
            for (GameObject* t : thrown)
                if (t->GetTransform().Position().y > TOP)
                    t->GetTransform().SetPosition({t->GetTransform().Position().x, 0});
            if (hero->Velocity().y == 0) hero->SetVelocity({0, 8});
            // Clock and frame both move by one fixed step, to match the single Step of the bare
            // loop.
            clock->Advance(STEP);
            world.RunFrame(STEP);
            benchmark::DoNotOptimize(heroObject->GetTransform().Position());
        }
        double nanos = std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - start).count();
        double frameNanos = nanos / static_cast<double>(state.iterations());
        g_engineNanos = frameNanos;
        // A filter on the command line can leave the bare run out, and there is no ratio without
        // it.
        if (g_bareNanos > 0) state.counters["ratio_to_bare_box2d"] = benchmark::Counter(frameNanos / g_bareNanos);
    }
    Time::SetSource(nullptr);
}

// Registered in this order so the bare run has a time for the ratio.
BENCHMARK(BM_BareBox2DStep)->MinTime(1.0);
BENCHMARK(BM_EnginePhysicsFrame)->MinTime(1.0);

}  // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (g_bareNanos > 0 && g_engineNanos > 0)
        std::printf("physics frame through the engine / bare Box2D step: %.2f (goal <= 1.5; %.1f us vs %.1f us)\n",
            g_engineNanos / g_bareNanos, g_engineNanos / 1000, g_bareNanos / 1000);
    // Both times must be there: a missing bare time would divide by zero, and a missing engine
    // time would pass as a ratio of 0.
    if (g_bareNanos > 0 && g_engineNanos > 0)
        Goals::AtMost("physics frame through the engine / bare Box2D step", g_engineNanos / g_bareNanos, 1.5, "x");
    return Goals::ExitCode();
}
