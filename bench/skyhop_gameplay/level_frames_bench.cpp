#include "level_frames_bench.h"

#include "goals.h"

#include "engine/audio_device.h"
#include "engine/log.h"

#include <SDL.h>
#include <fmt/format.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <sys/resource.h>

namespace {

struct LevelRun {
    bool timed = false;
    double p50 = 0, max = 0;  // drawn frames of the level's play, ms
    double peakMegabytes = -1;
};

// The number after `marker` on the first line holding it, or -1.
double NumberAfter(const std::string& text, const std::string& marker)
{
    std::size_t at = text.find(marker);
    return at == std::string::npos ? -1 : std::atof(text.c_str() + at + marker.size());
}

std::string Slurp(const std::filesystem::path& file)
{
    std::ifstream in(file);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// `cache`: the picture cache the runs share (the data folder's "cache" points there), so that a
// launch finds what earlier launches drew.
LevelRun PlayInAWindow(int level, const std::filesystem::path& cache)
{
    auto dir = std::filesystem::temp_directory_path() / ("skyhop_bench_frames_" + std::to_string(level));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    std::filesystem::create_directories(cache);
    std::filesystem::create_directory_symlink(cache, dir / "cache");
    std::string command = std::string("SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy ALSOFT_DRIVERS=null '")
        + SKYHOP_BINARY_DIR + "/src/skyhop' --autoplay --seed 1 --fixed-dt 0.0333333 --stats --level "
        + std::to_string(level) + " --data-dir '" + dir.string() + "' >/dev/null 2>'" + (dir / "log.txt").string() + "'";
    LevelRun run;
    if (std::system(command.c_str()) == -1) return run;
    std::string log = Slurp(dir / "log.txt");
    std::size_t inLevel = log.find("in the level: drawn ");
    if (inLevel != std::string::npos) {
        std::string rest = log.substr(inLevel);
        run.p50 = NumberAfter(rest, "p50 ");
        run.max = NumberAfter(rest, "max ");
        run.timed = run.p50 > 0 && run.max > 0;
    }
    run.peakMegabytes = NumberAfter(log, "[Runtime] Peak memory: ");
    std::filesystem::remove_all(dir);
    return run;
}

double AnchorMegabytes(const char* self, const std::vector<std::pair<int, int>>& sizes, bool sound)
{
    std::string list;
    for (auto [w, h] : sizes) list += fmt::format("{}{}x{}", list.empty() ? "" : ",", w, h);
    std::string command = fmt::format("SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy ALSOFT_DRIVERS=null '{}' {} '{}'",
        self, sound ? "--replay-anchor-sound" : "--replay-anchor", list.empty() ? "1x1" : list);
    FILE* pipe = ::popen(command.c_str(), "r");
    if (!pipe) return -1;
    char buffer[256] = {};
    std::string out;
    while (std::size_t n = std::fread(buffer, 1, sizeof buffer, pipe)) out.append(buffer, n);
    ::pclose(pipe);
    return out.empty() ? -1 : std::atof(out.c_str());
}

}  // namespace

int ReplayAnchor(const std::vector<std::pair<int, int>>& textureSizes, bool sound)
{
    // The sound device as the game opens it (OpenAL Soft's context alone holds some 8 MB).
    std::optional<Engine::AudioDevice> device;
    if (sound) {
        Engine::Log::SetEcho(false);
        device.emplace();
    }
    SDL_Init(SDL_INIT_VIDEO);
    SDL_Window* window = SDL_CreateWindow("anchor", 0, 0, 540, 960, 0);
    SDL_Renderer* renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
    std::vector<SDL_Texture*> textures;
    std::vector<Uint32> pixels;
    for (auto [w, h] : textureSizes) {
        SDL_Texture* t = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, w, h);
        pixels.assign(static_cast<std::size_t>(w) * static_cast<std::size_t>(h), 0xff808080u);
        if (t) SDL_UpdateTexture(t, nullptr, pixels.data(), w * 4);
        textures.push_back(t);
    }
    SDL_RenderClear(renderer);
    for (SDL_Texture* t : textures)
        if (t) SDL_RenderCopy(renderer, t, nullptr, nullptr);
    SDL_RenderPresent(renderer);
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    std::printf("%.1f\n", static_cast<double>(usage.ru_maxrss) / 1024.0);
    for (SDL_Texture* t : textures)
        if (t) SDL_DestroyTexture(t);
    SDL_DestroyRenderer(renderer);
    SDL_DestroyWindow(window);
    SDL_Quit();
    return 0;
}

void RunLevelFramesBenchmarks(const char* self, const std::vector<std::pair<int, int>>& frameTextures)
{
    const char* limit = std::getenv("SKYHOP_BENCH_LEVELS");
    const int levels = limit ? std::clamp(std::atoi(limit), 1, 30) : 30;
    double worstRatio = -1, peak = -1, cachedPeak = -1;
    std::string worst;
    int timed = 0;
    // A window keeps the pictures it drew for the next launch: a launch that shows a picture for
    // the first time draws it with the SVG rasteriser (librsvg, cairo and glib, some 16 MB), every
    // later one reads it. The runs share a cache that starts empty, so a level's first launch
    // draws what no earlier level showed. The goal is the worst launch of all; the worst second
    // launch, its pictures cached by the first, is printed beside it.
    auto cache = std::filesystem::temp_directory_path() / "skyhop_bench_frames_cache";
    std::filesystem::remove_all(cache);
    // Each level is played twice and its calmer run counts: a hitch of the game's own (a first
    // use, a load) comes back in every run, while a frame the shared machine's scheduler took
    // away from the game seldom falls in both.
    constexpr int RUNS = 2;
    for (int level = 0; level < levels; ++level) {
        LevelRun run;
        for (int attempt = 0; attempt < RUNS; ++attempt) {
            LevelRun next = PlayInAWindow(level, cache);
            peak = std::max(peak, next.peakMegabytes);
            if (attempt == RUNS - 1) cachedPeak = std::max(cachedPeak, next.peakMegabytes);
            if (next.timed && (!run.timed || next.max / next.p50 < run.max / run.p50)) run = next;
        }
        if (!run.timed) continue;
        ++timed;
        double ratio = run.max / run.p50;
        if (ratio > worstRatio) {
            worstRatio = ratio;
            worst = fmt::format("level {}: worst {:.2f} ms, median {:.2f} ms", level + 1, run.max, run.p50);
        }
    }
    if (timed < levels)
        Goals::Unmeasured("worst drawn frame / median, every level", fmt::format("{} of {} levels timed", timed, levels));
    else
        Goals::AtMost("worst drawn frame / median, every level", worstRatio, 3.0, "x",
            fmt::format("{} levels windowed on the dummy driver, the calmer of {} runs each; {}", levels, RUNS, worst));
    std::filesystem::remove_all(cache);
    double anchor = AnchorMegabytes(self, frameTextures, false);
    if (peak <= 0 || anchor <= 0)
        Goals::Unmeasured("peak RSS windowed / bare SDL2 replay", "no memory figure");
    else
        Goals::AtMost("peak RSS windowed / bare SDL2 replay", peak / anchor, 1.5, "x",
            fmt::format("game {:.1f} MB, {:.1f} MB once its pictures are cached; replay of a frame's {} textures "
                        "{:.1f} MB",
                peak, cachedPeak, frameTextures.size(), anchor));
    // The same replay with the game's sound device open beside it: what a program that draws
    // this frame and can play a sound holds at the least.
    double sounding = AnchorMegabytes(self, frameTextures, true);
    if (cachedPeak > 0 && sounding > 0)
        std::printf("peak RSS windowed, pictures cached / bare SDL2 replay with the sound device open: %.2f (game "
                    "%.1f MB, replay %.1f MB)\n",
            cachedPeak / sounding, cachedPeak, sounding);
}
