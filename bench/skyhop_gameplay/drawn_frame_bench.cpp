/*
 * Times one frozen frame of the game twice on the same SDL renderer: through the game's renderer,
 * then as a recorded list of its draws replayed with plain SDL calls. The ratio of the two is what
 * the game's drawing adds on top of SDL. The catalogue and the chosen level go into the settings
 * before the level is loaded and played; after PLAY_FRAMES the world is no longer run, so every
 * sample draws the same moment. The sizes of the recorded textures go back to the caller.
 */
#include "drawn_frame_bench.h"

#include "booted_game.h"

#include "goals.h"

#include "core/data/level_objects_database.h"
#include "core/data/saved_level.h"
#include "game/gameplay_rig.h"
#include "game/level_controller.h"
#include "game/player.h"

#include "core/settings/game_settings.h"

#include "engine/draw_record.h"
#include "engine/renderer.h"

#include <SDL.h>
#include <fmt/format.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <optional>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
constexpr int PLAY_FRAMES = 150;  // into the level before the frame is frozen
constexpr int SAMPLES = 300;

struct Percentiles {
    double p50 = 0, p99 = 0;
};

Percentiles Of(std::vector<double> times)
{
    std::sort(times.begin(), times.end());
    auto at = [&](double f) {
        // Takes the sorted sample at rank f: with 300 samples p50 is index 150 and p99 index 297,
        // the third slowest. The min keeps f = 1 inside the list. The list must not be empty,
        // because size() - 1 would wrap around.
        return times[std::min(times.size() - 1, static_cast<std::size_t>(f * static_cast<double>(times.size())))];
    };
    return {at(0.5), at(0.99)};
}

template <class F> Percentiles Time(F draw)
{
    std::vector<double> times;
    for (int i = 0; i < SAMPLES; ++i) {
        auto start = Clock::now();
        draw();
        // The clock is read before push_back runs, so growth of the vector stays out of the
        // sample.
        times.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
    }
    return Of(times);
}

}  // namespace

std::vector<std::pair<int, int>> RunDrawnFrameBenchmarks()
{
    BootedGame game;
    Core::Settings::GameSettings* settings = game.settings;
    auto database = LevelObjectsDatabase::Load("templates/level_objects_database.json");
    if (!settings || !database) {
        Goals::Unmeasured("drawn frame p50 / bare SDL2 replay", "no game settings or object catalogue");
        // The empty list is a valid result: the memory anchor then falls back to a single 1x1
        // texture.
        return {};
    }
    settings->ObjectsDatabase = std::make_shared<LevelObjectsDatabase>(std::move(*database));
    // The densest authored level: the most objects.
    std::optional<SavedLevel> densest;
    int number = 0;
    for (int i = 1; i <= 30; ++i) {
        std::optional<SavedLevel> level = SavedLevel::Load(fmt::format("levels/level_{:02d}.json", i));
        if (level && (!densest || level->LevelObjects.size() > densest->LevelObjects.size())) {
            densest = std::move(level);
            number = i;
        }
    }
    if (!densest) {
        Goals::Unmeasured("drawn frame p50 / bare SDL2 replay", "no level layouts");
        return {};
    }
    // The only entry, so LoadLevel(0) below picks it. It is a copy because densest is read again
    // for the printed text.
    settings->Levels = {*densest};

    // The software renderer into a 540 × 960 target, as a phone-sized window draws.
    Engine::RendererSettings rendering;
    rendering.headless = true;
    Engine::Renderer renderer(*game.world, rendering);
    GameplayRig rig = GameplayRig::Build();
    rig.level->LoadLevel(0);
    rig.player->StartPlayer();
    for (int i = 0; i < PLAY_FRAMES; ++i) {
        game.Run(1);
        renderer.DrawFrame();
    }

    // The frame as the game draws it, then its draws replayed through bare SDL2.
    Percentiles drawn = Time([&] { renderer.DrawFrame(); });
    // Recorded after the timing above, so the cost of recording is in no sample. Passing nullptr
    // ends the recording, so nothing is added to the list while it is replayed.
    std::vector<Engine::RecordedDraw> draws;
    Engine::RecordDraws(&draws);
    renderer.DrawFrame();
    Engine::RecordDraws(nullptr);
    SDL_Renderer* sdl = renderer.Sdl();
    Percentiles replay = Time([&] {
        SDL_SetRenderDrawColor(sdl, 0, 0, 0, 255);
        SDL_RenderClear(sdl);
        Engine::ReplayDraws(sdl, draws);
        // SDL may queue draws until a flush; without this call their cost could fall outside the
        // sample.
        SDL_RenderFlush(sdl);
    });
    std::string anchor
        = fmt::format("level {} ({} objects), {} draws; game p50 {:.3f} ms p99 {:.3f} ms, replay p50 {:.3f} ms "
                      "p99 {:.3f} ms",
            number, densest->LevelObjects.size(), draws.size(), drawn.p50, drawn.p99, replay.p50, replay.p99);
    Goals::AtMost("drawn frame p50 / bare SDL2 replay", drawn.p50 / replay.p50, 1.1, "x", anchor);
    Goals::AtMost("drawn frame p99 / bare SDL2 replay", drawn.p99 / replay.p99, 1.3, "x", anchor);

    std::vector<SDL_Texture*> seen;
    std::vector<std::pair<int, int>> sizes;
    for (const Engine::RecordedDraw& d : draws) {
        // Counts a texture once however many draws share it, and skips draws that have none.
        if (!d.texture || std::find(seen.begin(), seen.end(), d.texture) != seen.end()) continue;
        seen.push_back(d.texture);
        int w = 0, h = 0;
        SDL_QueryTexture(d.texture, nullptr, nullptr, &w, &h);
        sizes.emplace_back(w, h);
    }
    return sizes;
}
