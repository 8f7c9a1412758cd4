// The busiest interface frame: a levels-menu page of 20 level tiles, each with its number and
// three stars, on a sky backdrop with a panel, a title ribbon, a page label and two arrow
// buttons, drawn by the interface toolkit (layout, group opacity, nine-slices, best-fit labels,
// software renderer on a 540 × 960 offscreen target) against a bare loop that clears the same
// target and copies the same textures and text runs to the same rectangles. The goal is to stay
// within 1.5 times that floor.

#include "engine/canvas.h"
#include "engine/canvas_group.h"
#include "engine/game_object.h"
#include "engine/grid_layout.h"
#include "engine/image.h"
#include "engine/label.h"
#include "engine/log.h"
#include "engine/rect_transform.h"
#include "engine/renderer.h"
#include "engine/text_renderer.h"
#include "engine/time.h"
#include "engine/ui_hit_tester.h"
#include "engine/world.h"
#include "goals.h"

#include <SDL.h>
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr double FRAME = 1.0 / 30;
constexpr int LEVELS = 20;

// Average time per frame, written by the two benchmarks and read by main. Zero means that the
// benchmark has not run.
double g_bareNanos = 0;
double g_interfaceNanos = 0;

Engine::RectTransform* Node(Engine::GameObject* parent, const std::string& name, Engine::Vector2 anchor,
    Engine::Vector2 position, Engine::Vector2 size)
{
    auto* rect = Engine::GameObject::Create(name, parent)->AddComponent<Engine::RectTransform>();
    rect->Place(anchor, position, size);
    return rect;
}

// The picture path doubles as the object's name. The returned pointer does not own the image,
// which belongs to its game object.
Engine::Image* Picture(Engine::GameObject* parent, const std::string& picture, Engine::Vector2 anchor,
    Engine::Vector2 position, Engine::Vector2 size)
{
    auto* image = Node(parent, picture, anchor, position, size)->GetGameObject().AddComponent<Engine::Image>();
    image->picture = picture;
    return image;
}

// Labels are anchored to the centre of their parent and all have best fit on, so the frame
// includes that path for each text.
Engine::Label* Text(Engine::GameObject* parent, const std::string& text, Engine::Vector2 position, Engine::Vector2 size,
    float fontSize, Engine::Color color)
{
    auto* label = Node(parent, "Label", {0.5f, 0.5f}, position, size)->GetGameObject().AddComponent<Engine::Label>();
    label->SetText(text);
    label->fontSize = fontSize;
    label->bestFit = true;
    label->weight = Engine::FontWeight::Bold;
    label->color = color;
    return label;
}

// Holds the page both benchmarks draw, along with the images and labels found in it. The bare loop
// reads its textures, rectangles and text layouts from these lists, so both sides draw the same
// content.
struct Scene {
    std::shared_ptr<Engine::ManualClock> clock = std::make_shared<Engine::ManualClock>();
    std::unique_ptr<Engine::World> world;
    std::unique_ptr<Engine::Renderer> renderer;
    std::vector<Engine::Image*> images;
    std::vector<Engine::Label*> labels;

    Scene()
    {
        // The manual clock goes in before the world is made, and the renderer comes last because
        // it is built on the world.
        Engine::Time::SetSource(clock);
        world = std::make_unique<Engine::World>();
        Engine::RendererSettings settings;
        settings.headless = true;
        // Nothing on the page changes between steps, so the benchmark relies on this setting to
        // have each step draw.
        settings.drawEveryFrame = true;
        settings.artFolder = SKYHOP_SOURCE_DIR "/assets/art";
        settings.fontsFolder = "/usr/share/fonts/truetype/noto";
        renderer = std::make_unique<Engine::Renderer>(*world, settings);

        Engine::GameObject* root = Engine::GameObject::Create("Canvas");
        root->AddComponent<Engine::Canvas>();
        root->AddComponent<Engine::UiHitTester>();
        Engine::RectTransform* sky = Node(root, "Sky", {0.5f, 0.5f}, {}, {});
        sky->Stretch();
        sky->GetGameObject().AddComponent<Engine::Image>()->picture = "background/sky_low";

        Engine::RectTransform* menu = Node(root, "LevelsMenu", {0.5f, 0.5f}, {}, {});
        menu->Stretch();
        // The group sits above the panel and everything in it, so group opacity is part of the
        // measured work.
        menu->GetGameObject().AddComponent<Engine::CanvasGroup>();
        auto* panel = Node(&menu->GetGameObject(), "Panel", {0.5f, 0.5f}, {0, -20}, {500, 800})
                          ->GetGameObject()
                          .AddComponent<Engine::Image>();
        panel->SetSliced("ui/panel", 56);
        Engine::GameObject* p = &panel->GetGameObject();
        Engine::Image* ribbon = Picture(p, "ui/panel_header", {0.5f, 1}, {0, 8}, {400, 96});
        Text(&ribbon->GetGameObject(), "Levels", {0, 8}, {250, 56}, 36, Engine::Color::White());

        auto* grid
            = Node(p, "Grid", {0.5f, 0.5f}, {0, -10}, {480, 660})->GetGameObject().AddComponent<Engine::GridLayout>();
        // Four columns take 4 × 104 + 3 × 14 = 458 of the 480 width, and five rows 5 × 117 + 4 ×
        // 12 = 633 of the 660 height, so all 20 tiles fit.
        grid->cellSize = {104, 117};
        grid->spacing = {14, 12};
        grid->columns = 4;
        for (int i = 0; i < LEVELS; ++i) {
            // Tiles are given no position of their own because the grid places them. The one at
            // index 7, labelled 8, uses the other tile picture, so both textures are drawn.
            Engine::Image* tile = Picture(&grid->GetGameObject(),
                i == 7 ? "ui/level_tile_current" : "ui/level_tile_unlocked", {0.5f, 1}, {}, {104, 117});
            Text(&tile->GetGameObject(), std::to_string(i + 1), {0, 18}, {80, 48}, 40, Engine::Color::White());
            // Lit stars follow the index modulo 4: tile 0 has none, tile 2 has two, tile 3 all
            // three. The offsets -26, 0 and 26 put the 26-wide stars edge to edge.
            for (int s = 0; s < 3; ++s)
                Picture(&tile->GetGameObject(), s < (i % 4) ? "ui/tile_star_on" : "ui/tile_star_off", {0.5f, 0},
                    {(s - 1) * 26.0f, 24}, {26, 26});
        }
        // Called once all tiles are children of the grid, since a tile added later would not be
        // part of this layout pass.
        grid->Rebuild();
        Text(p, "Page 1 / 2", {0, -350}, {220, 40}, 28, Engine::Color::Hex(0x2E2A4F));
        Picture(p, "ui/button_round_blue_normal", {0, 0}, {60, 50}, {88, 88});
        Picture(p, "ui/button_round_blue_normal", {1, 0}, {-60, 50}, {88, 88});

        // The bare loop reads textures, last targets and text layouts that come from drawing, so
        // some frames must run before anything uses the lists. These frames also keep first-use
        // work out of the timings.
        for (int i = 0; i < 3; ++i) Step();
        // The page has 85 images: sky, panel, ribbon, 20 tiles, 60 stars and two arrow buttons.
        // The labels number 22: the title, 20 tile numbers and the page label.
        images = root->GetComponentsInChildren<Engine::Image>();
        labels = root->GetComponentsInChildren<Engine::Label>();
    }
    ~Scene()
    {
        // Objects go while the renderer still exists, then the renderer, then the world it refers
        // to. The clock is released last, after everything that may read the time.
        world->Clear();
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

// Built on the first call and shared from then on. The library may call a benchmark function
// several times while it settles on an iteration count, and this way the page is not rebuilt for
// each call.
Scene& TheScene()
{
    static Scene scene;
    return scene;
}

// The floor for the comparison: textures and rectangles are gathered before the timed loop, so it
// contains no layout, tree walk or fitting, only drawing.
void BM_BareTextureDraw(benchmark::State& state)
{
    Scene& scene = TheScene();
    SDL_Renderer* sdl = scene.renderer->Sdl();
    struct Copy {
        SDL_Texture* texture;
        SDL_FRect rect;
    };
    std::vector<Copy> copies;
    // Images without a loaded texture are skipped, so the copies counter shows how many of the 85
    // were really drawn.
    for (Engine::Image* image : scene.images)
        if (image->GetTexture() && image->GetTexture()->Sdl()) {
            // The rectangle is where the interface last drew the image. The sliced panel becomes a
            // single stretched copy here.
            const Engine::Rect& r = image->LastTarget();
            copies.push_back({image->GetTexture()->Sdl(), {r.x, r.y, r.width, r.height}});
        }
    Engine::TextRenderer& text = scene.renderer->Text();
    auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        SDL_SetRenderDrawColor(sdl, 0, 0, 0, 255);
        SDL_RenderClear(sdl);
        for (const Copy& c : copies) {
            // SDL keeps colour and alpha modulation on the texture itself, so values left by an
            // interface frame would otherwise carry over into these copies.
            SDL_SetTextureColorMod(c.texture, 255, 255, 255);
            SDL_SetTextureAlphaMod(c.texture, 255);
            SDL_RenderCopyF(sdl, c.texture, nullptr, &c.rect);
        }
        // Text uses the layout and style each label already worked out, so the floor pays for
        // drawing the run but not for fitting it.
        for (Engine::Label* label : scene.labels)
            text.Draw(label->GetLayout(), label->LastStyle(), label->LastTarget());
        // SDL may batch render commands. Without the flush the loop could time the queueing and
        // leave the drawing for later.
        SDL_RenderFlush(sdl);
    }
    double nanos = std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - start).count();
    // Each call of this function overwrites the value, so what remains is the average of the last
    // call, the one the library reports.
    g_bareNanos = nanos / static_cast<double>(state.iterations());
    state.counters["copies"] = benchmark::Counter(static_cast<double>(copies.size()));
}

void BM_LevelsMenuFrame(benchmark::State& state)
{
    Scene& scene = TheScene();
    auto start = std::chrono::steady_clock::now();
    // A step is a whole world frame, so updates and layout are timed together with the drawing.
    for (auto _ : state) scene.Step();
    double nanos = std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - start).count();
    g_interfaceNanos = nanos / static_cast<double>(state.iterations());
    if (g_bareNanos > 0) state.counters["ratio_to_bare"] = benchmark::Counter(g_interfaceNanos / g_bareNanos);
    state.counters["draw_calls"] = benchmark::Counter(static_cast<double>(scene.renderer->LastDrawCalls()));
}

// Registration order matters: the bare draw runs first, so its time is ready when the menu
// benchmark works out ratio_to_bare.
BENCHMARK(BM_BareTextureDraw)->MinTime(2.0)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LevelsMenuFrame)->MinTime(2.0)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
    Engine::Log::SetEcho(false);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (g_bareNanos > 0 && g_interfaceNanos > 0)
        std::printf("Levels-menu page (20 tiles with labels and stars) / bare draw of the same textures: %.3f ms / "
                    "%.3f ms = ratio %.2f "
                    "(goal <= 1.50)\n",
            g_interfaceNanos / 1e6, g_bareNanos / 1e6, g_interfaceNanos / g_bareNanos);
    // Checked only when both benchmarks ran, so a filtered run misses no goal. The limit is
    // inclusive: 3.0 ms against 2.0 ms gives 1.5 and still passes.
    if (g_bareNanos > 0 && g_interfaceNanos > 0)
        Goals::AtMost("levels-menu page / bare draw", g_interfaceNanos / g_bareNanos, 1.5, "x");
    return Goals::ExitCode();
}
