// The cost of a frame through the engine's renderer against the floor SDL sets: 500 alpha
// sprites of the game's art and two particle systems drawn by the engine (world frame, sorting,
// culling, particle simulation and geometry, software renderer on a 540 × 960 offscreen target)
// against a bare SDL loop that clears the same target and copies the same 500 textures to the
// same rectangles. The engine's extra work should stay within 1.2 times that floor. The frame's
// 99th percentile is printed as well, and the sprites-only frame, to tell the renderer's own
// overhead from the particles' geometry.
//
// Sprites are tinted opaque white, as the game draws most of them: a tint with alpha below 1
// sends SDL's software blitter down its modulating path, about four times slower for both sides.

#include "engine/camera.h"
#include "engine/game_object.h"
#include "engine/log.h"
#include "engine/particle_system.h"
#include "engine/picture_loader.h"
#include "engine/renderer.h"
#include "engine/sprite_renderer.h"
#include "engine/time.h"
#include "engine/transform.h"
#include "engine/world.h"
#include "goals.h"

#include <SDL.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <memory>
#include <random>
#include <vector>

namespace {

constexpr int SPRITES = 500;
constexpr double FRAME = 1.0 / 30;

struct Scene {
    // Declared first so that it is destroyed last, after the renderer and the world.
    std::shared_ptr<Engine::ManualClock> clock = std::make_shared<Engine::ManualClock>();
    std::unique_ptr<Engine::World> world;
    std::unique_ptr<Engine::Renderer> renderer;
    // Borrowed pointers to components of the world's objects. They are never deleted here and must
    // not be used once the world is reset.
    std::vector<Engine::SpriteRenderer*> sprites;
    std::vector<Engine::ParticleSystem*> particles;

    Scene()
    {
        Engine::Time::SetSource(clock);
        Engine::Time::Reset();
        world = std::make_unique<Engine::World>();
        Engine::RendererSettings settings;
        settings.headless = true;
        settings.drawEveryFrame = true;
        // Joined by literal concatenation, so the build must define the macro as a quoted string.
        settings.artFolder = SKYHOP_SOURCE_DIR "/assets/art";
        settings.fontsFolder = "/usr/share/fonts/truetype/noto";
        renderer = std::make_unique<Engine::Renderer>(*world, settings);

        Engine::GameObject* cameraObject = Engine::GameObject::Create("Main Camera");
        auto* camera = cameraObject->AddComponent<Engine::Camera>();
        // Dividing by the aspect fixes the half width at about 5.08 units whatever the target's
        // shape. At 540 × 960 the half height becomes about 9.03 and a unit about 53 pixels.
        // Sprite centres, with x from -5 to 5, therefore lie inside the view.
        camera->orthographicSize = 5.0810546875f / camera->Aspect();

        std::vector<std::string> pictures;
        // A find from the end limited to position 0 is a test for a prefix.
        for (const std::string& name : Engine::PictureLoader::List())
            if (name.rfind("level/", 0) == 0 || name.rfind("hero/", 0) == 0 || name.rfind("fx/", 0) == 0)
                pictures.push_back(name);
        // Keeps the list from being empty, since the sprite loop takes an index modulo its size.
        if (pictures.empty()) pictures.push_back("missing/picture");

        // The fixed seed repeats the same scene on each run. The range for y reads the camera's
        // size, so that must be set before this point.
        std::mt19937 random(12345);
        std::uniform_real_distribution<float> x(-5, 5), y(-camera->orthographicSize, camera->orthographicSize),
            size(0.5f, 1.1f);
        for (int i = 0; i < SPRITES; ++i) {
            Engine::GameObject* o = Engine::GameObject::Create("sprite");
            o->GetTransform().SetPosition({x(random), y(random)});
            auto* s = o->AddComponent<Engine::SpriteRenderer>();
            s->sprite = Engine::Sprite(pictures[static_cast<std::size_t>(i) % pictures.size()]);
            float side = size(random);
            s->size = {side, side};
            s->color = Engine::Color(1, 1, 1, 1);
            // Every third sprite is mirrored, 167 of the 500; the bare loop draws those through
            // the costlier RenderCopyEx path as well.
            s->flipX = i % 3 == 0;
            // Neighbours in creation order get different sorting orders (0 to 6, then 0 again), so
            // the renderer has real sorting to do.
            s->sortingOrder = i % 7;
            sprites.push_back(s);
        }
        for (float at : {-2.5f, 2.5f}) {
            Engine::GameObject* o = Engine::GameObject::Create("particles");
            o->GetTransform().SetPosition({at, 0});
            auto* p = o->AddComponent<Engine::ParticleSystem>();
            // 60 particles a second living 1.5 s settle at about 90, below the limit of 100. The
            // 60 warm-up steps cover 2 s, longer than one lifetime, so the number is steady by the
            // end.
            p->emissionRate = 60;
            p->maxParticles = 100;
            p->startLifetime = 1.5f;
            p->startSpeed = 2;
            p->startSize = 0.3f;
            p->gravity = {0, -2};
            particles.push_back(p);
        }
        // Warm up: textures rasterised, particle systems full.
        for (int i = 0; i < 60; ++i) Step();
    }
    ~Scene()
    {
        sprites.clear();
        // The renderer was built on a reference to the world, so it has to go first.
        renderer.reset();
        world.reset();
        Engine::Time::SetSource(nullptr);
    }
    void Step()
    {
        clock->Advance(FRAME);
        world->RunFrame(FRAME);
    }
};

// Built on first use and shared by the three benchmarks, each of which asks for it before starting
// its clock, so loading and warm-up stay out of the timings. Whatever a benchmark changes in the
// scene it must put back for the next.
Scene& TheScene()
{
    static Scene scene;
    return scene;
}

double g_bareNanos = 0;
double g_engineNanos = 0;
double g_spritesOnlyNanos = 0;
// One entry per full engine frame, gathered over all calls of that benchmark, shorter trial runs
// included.
std::vector<double> g_frameMillis;

// Works out each sprite's texture, rectangle and flip beforehand, so the timed loop holds nothing
// but SDL calls. It draws with the engine's own SDL renderer, which gives both sides the same
// target and blitter.
void BM_BareSdlDraw500(benchmark::State& state)
{
    Scene& scene = TheScene();
    SDL_Renderer* sdl = scene.renderer->Sdl();
    Engine::Camera* camera = Engine::Camera::Main();
    Engine::CameraProjection projection = camera->Projection();
    struct Copy {
        SDL_Texture* texture;
        SDL_FRect rect;
        SDL_RendererFlip flip;
    };
    std::vector<Copy> copies;
    for (Engine::SpriteRenderer* s : scene.sprites) {
        Engine::Vector2 at = projection.WorldToTarget(s->GetTransform().Position());
        float w = s->size.x * projection.PixelsPerUnitX(), h = s->size.y * projection.PixelsPerUnitY();
        const Engine::Texture& texture = *s->GetTexture();
        SDL_FRect rect{at.x - w / 2, at.y - h / 2, w, h};
        // A sprite within half a pixel of its texture's size is drawn at exactly that size on
        // whole pixels, which spares SDL the scaling. For a 43 pixel texture, a width of 42.7 at
        // centre 100.2 becomes 43 wide from round(78.7) = 79.
        if (std::fabs(w - texture.Width()) < 0.5f && std::fabs(h - texture.Height()) < 0.5f) {
            float tw = static_cast<float>(texture.Width()), th = static_cast<float>(texture.Height());
            rect = {std::round(at.x - tw / 2), std::round(at.y - th / 2), tw, th};
        }
        copies.push_back({texture.Sdl(), rect, s->flipX ? SDL_FLIP_HORIZONTAL : SDL_FLIP_NONE});
    }
    auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        SDL_SetRenderDrawColor(sdl, 30, 40, 60, 255);
        SDL_RenderClear(sdl);
        for (const Copy& c : copies) {
            // Modulation is state kept on the texture, so it is set for each copy instead of
            // relying on what the last draw left there.
            SDL_SetTextureColorMod(c.texture, 255, 255, 255);
            SDL_SetTextureAlphaMod(c.texture, 255);
            if (c.flip == SDL_FLIP_NONE)
                SDL_RenderCopyF(sdl, c.texture, nullptr, &c.rect);
            else
                SDL_RenderCopyExF(sdl, c.texture, nullptr, &c.rect, 0, nullptr, c.flip);
        }
        // SDL may queue draw commands. The flush makes the blitting happen inside the timed loop.
        SDL_RenderFlush(sdl);
    }
    double nanos = std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - start).count();
    g_bareNanos = nanos / static_cast<double>(state.iterations());
}

void BM_EngineFrame500SpritesTwoParticleSystems(benchmark::State& state)
{
    Scene& scene = TheScene();
    auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        auto frameStart = std::chrono::steady_clock::now();
        scene.Step();
        // Taken around the step alone; storing the sample counts towards the overall mean but not
        // towards the frame's own figure.
        g_frameMillis.push_back(
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - frameStart).count());
    }
    double nanos = std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - start).count();
    g_engineNanos = nanos / static_cast<double>(state.iterations());
    if (g_bareNanos > 0) state.counters["ratio_to_bare_sdl"] = benchmark::Counter(g_engineNanos / g_bareNanos);
    // The count of the last frame, not a sum over the run.
    state.counters["draw_calls"] = benchmark::Counter(static_cast<double>(scene.renderer->LastDrawCalls()));
}

// The same frame with the particle systems switched off: the renderer's own overhead on sprites.
void BM_EngineFrame500SpritesOnly(benchmark::State& state)
{
    Scene& scene = TheScene();
    for (auto* p : scene.particles) p->SetEnabled(false);
    auto start = std::chrono::steady_clock::now();
    for (auto _ : state) scene.Step();
    double nanos = std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - start).count();
    g_spritesOnlyNanos = nanos / static_cast<double>(state.iterations());
    for (auto* p : scene.particles) p->SetEnabled(true);
    // Two seconds of engine time refill the particle systems to their steady number before the
    // full frame benchmark, which is registered next. This falls outside the time measured above.
    for (int i = 0; i < 60; ++i) scene.Step();
    if (g_bareNanos > 0) state.counters["ratio_to_bare_sdl"] = benchmark::Counter(g_spritesOnlyNanos / g_bareNanos);
}

// The bare run comes first because both engine benchmarks divide by its time.
BENCHMARK(BM_BareSdlDraw500)->MinTime(2.0)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EngineFrame500SpritesOnly)->MinTime(2.0)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EngineFrame500SpritesTwoParticleSystems)->MinTime(2.0)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
    Engine::Log::SetEcho(false);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (g_bareNanos > 0 && g_engineNanos > 0) {
        std::printf(
            "Engine frame (500 sprites + 2 particle systems) / bare SDL draw of 500 textures: %.2f ms / %.2f ms = ratio %.2f "
            "(goal <= 1.20)\n",
            g_engineNanos / 1e6, g_bareNanos / 1e6, g_engineNanos / g_bareNanos);
        Goals::AtMost("engine frame / bare SDL draw", g_engineNanos / g_bareNanos, 1.2, "x");
    }
    // Printed for information: the goal is held against the full frame alone.
    if (g_bareNanos > 0 && g_spritesOnlyNanos > 0)
        std::printf("Engine frame (500 sprites, no particles) / bare SDL draw: %.2f ms / %.2f ms = ratio %.2f\n",
            g_spritesOnlyNanos / 1e6, g_bareNanos / 1e6, g_spritesOnlyNanos / g_bareNanos);
    if (!g_frameMillis.empty()) {
        std::sort(g_frameMillis.begin(), g_frameMillis.end());
        // The nearest-rank percentile, turned into an index from 0: with 150 frames, ceil(148.5) =
        // 149 gives index 148. A single frame gives index 0. The sort above is needed for this and
        // for the median.
        std::size_t index
            = std::min(g_frameMillis.size() - 1, static_cast<std::size_t>(std::ceil(g_frameMillis.size() * 0.99)) - 1);
        std::printf("Engine frame at 540 x 960, software renderer: median %.2f ms, p99 %.2f ms over %zu frames\n",
            g_frameMillis[g_frameMillis.size() / 2], g_frameMillis[index], g_frameMillis.size());
    }
    return Goals::ExitCode();
}
