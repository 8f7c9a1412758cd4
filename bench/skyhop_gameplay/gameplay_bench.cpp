// The physics and gameplay cost of the busiest moment of a dense layout: the hero bouncing and
// steered, 40 platforms (plain, breaking, bouncing), 10 walking enemies and throwing stars in
// flight, every component of the game on them, one whole frame of the world (physics steps,
// updates, routines, tweens; no drawing) -- against a bare Box2D world holding the same bodies,
// moved the same way and stepped as many times per frame, measured in the same run. Printed as
// a ratio (goal: at most 1.5); a benchmark never fails.

#include "booted_game.h"
#include "bot_bench.h"
#include "climb_bench.h"
#include "drawn_frame_bench.h"
#include "goals.h"
#include "level_bench.h"
#include "level_frames_bench.h"

#include "goals.h"

#include "game/camera_controller.h"
#include "game/game_controller.h"
#include "game/gameplay_rig.h"
#include "game/gameplay_templates.h"
#include "game/item_shuriken.h"
#include "game/moving_enemy.h"
#include "game/player.h"

#include "core/app.h"
#include "core/notifications/notification_params.h"
#include "core/settings/game_settings.h"

#include "engine/finger.h"
#include "engine/game_object.h"
#include "engine/log.h"
#include "engine/physics2d.h"
#include "engine/random.h"
#include "engine/resources.h"
#include "engine/time.h"
#include "engine/world.h"

#include <box2d/box2d.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace {

constexpr int PLATFORMS = 40, ENEMIES = 10, PICKUPS = 4;  // 4 pickups of 3 stars in flight
constexpr double FRAME = 1.0 / 30;
// At 30 frames a second this is 2 s of warm-up and 20 s of measured play.
constexpr int WARMUP = 60, FRAMES = 600;

using Clock = std::chrono::steady_clock;

// Positions shared by both measurements, so the game and the bare world start from the same
// platforms and enemies.
struct Scene {
    std::vector<Engine::Vector2> platforms, enemies;
};

// Builds the same layout in every run from a fixed seed. Platforms get x from -3.5 to 3.5 and rise
// 1.1 at a time from y 1.5 to 44.4; enemies get x from -4 to 4 and rise 4.2 at a time from y 4 to
// 41.8.
Scene MakeLayout()
{
    Scene s;
    unsigned seed = 99;
    auto next = [&] {
        seed = seed * 1103515245u + 12345u;
        // Uses bits 16 to 30, since the low bits of such a generator repeat quickly. The result
        // runs from 0 to 1 inclusive: the first draw from seed 99 is 28592 / 32767, about 0.873,
        // which puts the first platform at x = 2.61.
        return static_cast<float>((seed >> 16) & 0x7fff) / 32767.0f;
    };
    for (int i = 0; i < PLATFORMS; ++i) s.platforms.push_back({-3.5f + 7 * next(), 1.5f + 1.1f * i});
    for (int i = 0; i < ENEMIES; ++i) s.enemies.push_back({-4 + 8 * next(), 4 + 4.2f * i});
    return s;
}

// The game: a booted application, the cast and the layout from the templates.
double GameFrameMicros(const Scene& layout, double& stepsPerFrame)
{
    BootedGame game;
    if (game.settings) game.settings->levelWidth = 10;
    RegisterGameplayTemplates();
    GameplayRig rig = GameplayRig::Build();
    const char* kinds[] = {"Platform", "PlatformBroken", "Platform", "PlatformTrampoline"};
    // "Platform" stands twice in the cycle of four, so 40 platforms become 20 plain ones and 10 of
    // each other kind.
    for (std::size_t i = 0; i < layout.platforms.size(); ++i) rig.Place(kinds[i % 4], layout.platforms[i]);
    for (Engine::Vector2 p : layout.enemies) rig.Place("EnemyNinja2", p);  // the walking kind
    std::vector<ItemShuriken*> pickups;
    for (int i = 0; i < PICKUPS; ++i)
        pickups.push_back(rig.Place("BoosterShuriken", {4.5f, -50.0f - i})->GetComponent<ItemShuriken>());
    // The objects were placed directly and no level was loaded, so the notification is sent by
    // hand, after everything is in place.
    Core::App::Instance->Dispatch(
        Core::Notifications::NotificationType::LevelLoaded, Core::Notifications::NotificationParams::Get(0));
    rig.camera->FollowPlayer();
    rig.player->StartPlayer();
    GameController::CurrentGameState = GameState::Playing;
    Engine::Finger finger;
    // The finger goes down once here; the measured loop then only moves it and reports it as held.
    rig.player->OnFingerDown(finger);
    rig.player->OnFingerHeld(finger);
    game.Run(WARMUP);

    double total = 0;
    long long steps = 0;
    for (int f = 0; f < FRAMES; ++f) {
        // Keep stars in the air: a fresh volley from the hero every second.
        if (f % 30 == 0) {
            // The slot moves on once a second: f = 0 uses slot 0, f = 30 slot 1, and f = 120 slot
            // 0 again. The old object is destroyed and its slot refilled before the slot is read
            // again, so no pointer to a destroyed pickup is used later. All this happens before
            // the clock starts.
            ItemShuriken* item = pickups[static_cast<std::size_t>(f / 30) % pickups.size()];
            Engine::GameObject::Destroy(&item->GetGameObject());
            pickups[static_cast<std::size_t>(f / 30) % pickups.size()]
                = rig.Place("BoosterShuriken", {4.5f, -50})->GetComponent<ItemShuriken>();
            pickups[static_cast<std::size_t>(f / 30) % pickups.size()]->Use(rig.player);
        }
        // Steer to and fro like a player.
        finger.screenPosition = {270 + 120 * static_cast<float>((f / 45) % 2 ? 1 : -1), 300};
        // The finger jumps between x = 150 and x = 390 every 45 frames, which is 1.5 s.
        rig.player->OnFingerHeld(finger);
        // StepCount keeps a running total, so the difference around the frame gives the steps that
        // this frame took.
        long long before = Engine::Physics2D::StepCount();
        auto start = Clock::now();
        game.clock->Advance(FRAME);
        game.world->RunFrame(FRAME);
        total += std::chrono::duration<double, std::micro>(Clock::now() - start).count();
        steps += Engine::Physics2D::StepCount() - before;
    }
    // Can be fractional: 900 steps in 600 frames give 1.5. The bare world needs this figure to do
    // the same number of steps.
    stepsPerFrame = static_cast<double>(steps) / FRAMES;
    game.Close();
    return total / FRAMES;
}

// The same bodies in a bare Box2D world, moved the same way, stepped as often.
double BareFrameMicros(const Scene& layout, double stepsPerFrame)
{
    b2World world(b2Vec2(0, -30));
    // Makes a body with one box fixture, centred on p. SetAsBox takes half sizes, hence the
    // divisions by 2. Box2D copies the shape into the fixture, so the local one may go out of
    // scope, and the world owns the returned body.
    auto box = [&](b2BodyType type, Engine::Vector2 p, float w, float h, bool sensor) {
        b2BodyDef def;
        def.type = type;
        def.position.Set(p.x, p.y);
        def.fixedRotation = true;
        b2Body* body = world.CreateBody(&def);
        b2PolygonShape shape;
        shape.SetAsBox(w / 2, h / 2);
        b2FixtureDef fixture;
        fixture.shape = &shape;
        fixture.isSensor = sensor;
        fixture.density = 1;
        body->CreateFixture(&fixture);
        return body;
    };
    // One unit high and centred at -0.5, so its top lies at y = 0, where the hero's box, centred
    // at 0.5, just rests.
    b2Body* ground = box(b2_staticBody, {0, -0.5f}, 14, 1, false);
    (void)ground;
    for (Engine::Vector2 p : layout.platforms) box(b2_staticBody, p, 1.9f, 0.3f, false);
    std::vector<b2Body*> enemies;
    for (Engine::Vector2 p : layout.enemies) enemies.push_back(box(b2_staticBody, p, 0.9f, 0.8f, false));
    b2Body* hero = box(b2_dynamicBody, {0, 0.5f}, 0.8f, 1, false);
    std::vector<b2Body*> stars;
    // Sensors report overlaps but push nothing, so the stars do not knock the hero about.
    for (int i = 0; i < PICKUPS * 3; ++i) stars.push_back(box(b2_kinematicBody, {0, 1.0f * i}, 0.5f, 0.5f, true));
    hero->SetLinearVelocity(b2Vec2(0, 15));

    double total = 0;
    double owed = 0;
    for (int f = 0; f < WARMUP + FRAMES; ++f) {
        auto start = Clock::now();
        // Carries the fraction of a step over to the next frame. At 1.5 steps per frame the first
        // frame does one step and keeps 0.5, and the second does two and keeps none.
        owed += stepsPerFrame;
        for (std::size_t i = 0; i < enemies.size(); ++i) {
            b2Vec2 p = enemies[i]->GetPosition();
            // Moves 3 units to the left over 30 frames, then 3 back, so an enemy does not drift
            // away from its place.
            enemies[i]->SetTransform(b2Vec2(p.x + 0.1f * ((f / 30) % 2 ? 1 : -1), p.y), 0);
        }
        for (b2Body* s : stars) s->SetLinearVelocity(b2Vec2(3, 20));
        b2Vec2 h = hero->GetPosition();
        hero->SetTransform(b2Vec2(h.x + 0.05f * ((f / 45) % 2 ? 1 : -1), h.y), 0);
        // Launches the hero again once it has stopped rising below y = 2, which keeps it bouncing
        // for the whole run.
        if (hero->GetLinearVelocity().y <= 0 && h.y < 2) hero->SetLinearVelocity(b2Vec2(0, 15));
        while (owed >= 1) {
            world.Step(Engine::Physics2D::FIXED_STEP, 8, 3);
            owed -= 1;
        }
        // Warm-up frames are simulated but not added, so the division by FRAMES below matches what
        // was summed.
        if (f >= WARMUP) total += std::chrono::duration<double, std::micro>(Clock::now() - start).count();
    }
    return total / FRAMES;
}

}  // namespace

int main(int argc, char** argv)
{
    // Handled before anything of the game is booted: this process reports its own peak memory, and
    // whatever the benchmarks allocate would be counted in it.
    if (argc > 2 && (std::string(argv[1]) == "--replay-anchor" || std::string(argv[1]) == "--replay-anchor-sound")) {
        std::vector<std::pair<int, int>> sizes;
        for (std::string list = argv[2]; !list.empty();) {
            std::size_t comma = list.find(',');
            std::string item = list.substr(0, comma);
            int w = 0, h = 0;
            // "540x960,64x64" yields two pairs; an item that is not of the form WxH is skipped.
            if (std::sscanf(item.c_str(), "%dx%d", &w, &h) == 2) sizes.emplace_back(w, h);
            list = comma == std::string::npos ? "" : list.substr(comma + 1);
        }
        return ReplayAnchor(sizes, std::string(argv[1]) == "--replay-anchor-sound");
    }
    Engine::Log::SetEcho(false);
    Engine::Resources::SetAssetsRoot(SKYHOP_SOURCE_DIR "/assets");
    // "bench_skyhop_gameplay climb": the climb's benchmarks alone.
    if (argc > 1 && std::string_view(argv[1]) == "climb") {
        RunClimbBenchmarks();
        return Goals::ExitCode();
    }
    Scene layout = MakeLayout();
    double stepsPerFrame = 0;
    // Has to run before the bare world, because it fills in stepsPerFrame; with 0 the bare world
    // would not step at all.
    double game = GameFrameMicros(layout, stepsPerFrame);
    double bare = BareFrameMicros(layout, stepsPerFrame);
    std::printf("gameplay frame (hero, %d platforms, %d enemies, %d stars in flight): %.1f us\n", PLATFORMS, ENEMIES,
        PICKUPS * 3, game);
    std::printf("bare Box2D, same bodies, %.2f steps per frame: %.1f us\n", stepsPerFrame, bare);
    std::printf("ratio gameplay / bare Box2D: %.2f (goal <= 1.5)\n", bare > 0 ? game / bare : 0.0);
    if (bare > 0) Goals::AtMost("gameplay frame / bare Box2D", game / bare, 1.5, "x");
    RunLevelBenchmarks();
    std::vector<std::pair<int, int>> frameTextures = RunDrawnFrameBenchmarks();
    // Takes argv[0] so that it can start this same program again with --replay-anchor, and the
    // texture sizes to hand to that process.
    RunLevelFramesBenchmarks(argv[0], frameTextures);
    RunBotBenchmarks();
    RunClimbBenchmarks();
    return Goals::ExitCode();
}
