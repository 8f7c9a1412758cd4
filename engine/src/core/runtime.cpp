#include "engine/runtime.h"
#include "engine/check.h"

#include "engine/data_folder.h"
#include "engine/exit_codes.h"
#include "engine/frame_stats.h"
#include "engine/log.h"
#include "engine/random.h"
#include "engine/run_errors.h"
#include "engine/scene_manager.h"
#include "engine/time.h"
#include "engine/window_placement.h"

#include <SDL.h>
#include <fmt/format.h>

#include <algorithm>
#include <cassert>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <sys/resource.h>
#include <thread>

namespace Engine {
namespace {

Runtime* g_current = nullptr;

std::vector<std::function<void()>>& Entries()
{
    static std::vector<std::function<void()>> entries;
    return entries;
}

// Longest frame the game is asked to simulate: after a stall (a debugger, a dragged window) the
// game slows down rather than jumping.
constexpr double MAX_FRAME_DELTA = 0.1;

}  // namespace

struct Runtime::Impl {
    HarnessOptions options;
    std::unique_ptr<World> world;
    std::shared_ptr<ManualClock> manualClock;
    std::shared_ptr<FrameClock> frameClock;  // windowed runs: real time as each frame began
    SDL_Window* window = nullptr;
    bool sdlStarted = false;
    int targetFrameRate = 30;
    bool runInBackground = false;
    bool quit = false;
    int exitCode = 0;
    bool focusPaused = false;
    bool dataFolderBusy = false;
    double lastFrameStart = 0;
    double created = SystemClock().MonotonicSeconds();  // the first frame's time runs from here
    bool paced = true;
    double frameStep = 0;
    std::vector<std::function<void(const SDL_Event&)>> listeners;
    std::vector<std::function<void()>> shutdownHooks;
    bool shutdownHooksRan = false;
    std::vector<std::function<void()>> closeHooks;
    nlohmann::ordered_json summary;

    double FrameStep() const
    {
        if (options.fixedDt > 0) return options.fixedDt;
        return 1.0 / targetFrameRate;
    }
    void Pump(Runtime& self);
    void OpenWindow();
    void HoldMinimumSize(int width, int height);
    void SetFullscreen(bool on);
    std::function<void(bool)> fullscreenChanged;
    void RunShutdownHooks()
    {
        if (shutdownHooksRan) return;
        shutdownHooksRan = true;
        for (auto& hook : shutdownHooks) {
            try {
                hook();
            } catch (const std::exception& e) {
                Log::Error("[Runtime] Shutdown hook failed: {}", e.what());
            }
        }
    }
    void SetFocusPaused(bool paused)
    {
        if (focusPaused == paused) return;
        focusPaused = paused;
        world->SetApplicationPaused(paused);
    }
};

// The first window fits the display's usable area and opens wholly on it, title bar included; it
// never gets smaller than the size every view stays usable at.
void Runtime::Impl::OpenWindow()
{
    SDL_Rect usable{0, 0, options.width, options.height + WindowPlacement::TITLE_BAR};
    if (SDL_GetDisplayUsableBounds(0, &usable) != 0) SDL_GetDisplayBounds(0, &usable);
    Rect place = WindowPlacement::FirstWindow({static_cast<float>(options.width), static_cast<float>(options.height)},
        {static_cast<float>(usable.x), static_cast<float>(usable.y), static_cast<float>(usable.w),
            static_cast<float>(usable.h)});
    window = SDL_CreateWindow("Skyhop", static_cast<int>(place.x), static_cast<int>(place.y),
        static_cast<int>(place.width), static_cast<int>(place.height),
        SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI | SDL_WINDOW_HIDDEN);
    if (!window) {
        Log::Error("[Runtime] Cannot open a window: {}", SDL_GetError());
        return;
    }
    SDL_SetWindowMinimumSize(window, WindowPlacement::MINIMUM_WIDTH, WindowPlacement::MINIMUM_HEIGHT);
    // With the window manager's real title bar known, keep it on the display.
    int top = 0;
    if (SDL_GetWindowBordersSize(window, &top, nullptr, nullptr, nullptr) == 0 && top > 0
        && place.y - static_cast<float>(top) < static_cast<float>(usable.y))
        SDL_SetWindowPosition(window, static_cast<int>(place.x), usable.y + top);
    SDL_ShowWindow(window);
}

// Window managers honour the minimum size; without one (or with one that ignores it) a smaller
// size is put back at once.
void Runtime::Impl::HoldMinimumSize(int width, int height)
{
    if (!window || (SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN_DESKTOP) == SDL_WINDOW_FULLSCREEN_DESKTOP)
        return;
    if (width >= WindowPlacement::MINIMUM_WIDTH && height >= WindowPlacement::MINIMUM_HEIGHT) return;
    SDL_SetWindowSize(
        window, std::max(width, WindowPlacement::MINIMUM_WIDTH), std::max(height, WindowPlacement::MINIMUM_HEIGHT));
}

void Runtime::Impl::SetFullscreen(bool on)
{
    if (!window) return;
    bool now = (SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN_DESKTOP) == SDL_WINDOW_FULLSCREEN_DESKTOP;
    if (now == on) return;
    if (SDL_SetWindowFullscreen(window, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0) {
        Log::Error("[Runtime] Cannot {} full screen: {}", on ? "enter" : "leave", SDL_GetError());
        return;
    }
    if (fullscreenChanged) fullscreenChanged(on);
}

Runtime::Runtime(HarnessOptions options)
    : _impl(std::make_unique<Impl>())
{
    assert(!g_current && "only one Runtime at a time");
    Impl& r = *_impl;
    r.options = std::move(options);
    g_current = this;

    DataFolder::SetPath(r.options.dataDir.empty() ? DataFolder::DefaultPath("skyhop") : r.options.dataDir);
    // The one-writer lock comes before any file of the folder: a second instance leaves even the
    // first one's log alone, and its refusal goes to stderr and the in-memory log only.
    r.dataFolderBusy = !DataFolder::TryLock();
    if (r.dataFolderBusy) {
        Log::Error("[Runtime] The data folder {} is in use by another instance of the game; exiting",
            DataFolder::Path().string());
    } else if (DataFolder::IsWritable()) {
        // From here the run holds its data folder; only now may the previous runs' logs move along.
        Log::RotateFiles(DataFolder::Path() / "skyhop.log", 3);
        Log::OpenFile(DataFolder::Path() / "skyhop.log");
    }
    Log::Info("[Runtime] Run started ({}), data folder {}", r.options.headless ? "headless" : "windowed",
        DataFolder::Path().string());

    // Headless runs (and windowed runs with a fixed step) move on a manual clock, one step a
    // frame, so that the same inputs give the same run.
    if (r.options.headless || r.options.fixedDt > 0) {
        std::int64_t utc = r.options.hasStartTime ? r.options.startUtcMs : SystemClock().UtcMilliseconds();
        r.manualClock = std::make_shared<ManualClock>(
            utc, r.options.hasStartTime ? r.options.localOffsetSeconds : SystemClock().LocalOffsetSeconds(utc));
        Time::SetSource(r.manualClock);
    } else {
        r.frameClock = std::make_shared<FrameClock>();
        Time::SetSource(r.frameClock);
    }
    Time::Reset();
    RunErrors::Reset();
    if (!r.options.hasSeed) r.options.seed = r.options.headless ? 0 : std::random_device{}();
    Random::Seed(r.options.seed);

    Uint32 flags = SDL_INIT_TIMER | SDL_INIT_EVENTS;
    if (!r.options.headless) flags |= SDL_INIT_VIDEO;
    if (SDL_Init(flags) != 0) {
        Log::Error("[Runtime] SDL could not start: {}", SDL_GetError());
        if (!r.options.headless) Quit(ExitCode::NoVideo);
    } else {
        r.sdlStarted = true;
    }
    if (!r.options.headless && r.sdlStarted && !r.dataFolderBusy) {
        // Without a display SDL quietly falls back to a driver that shows nothing; a window
        // nobody can see is refused unless that driver was asked for (the scripts ask for dummy).
        const char* asked = std::getenv("SDL_VIDEODRIVER");
        const char* driver = SDL_GetCurrentVideoDriver();
        bool invisible = driver && (std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0);
        if (invisible && !(asked && *asked)) {
            Log::Error("[Runtime] No display to open the window on (SDL fell back to its \"{}\" driver)", driver);
            Quit(ExitCode::NoVideo);
        } else {
            r.OpenWindow();
            if (!r.window) Quit(ExitCode::NoVideo);
        }
    }
    r.world = std::make_unique<World>();
    r.summary["frames"] = 0;
    r.summary["scene"] = -1;
    r.summary["outcome"] = "running";
    r.summary["level"] = r.options.level;
    r.summary["stars"] = 0;
}

Runtime::~Runtime()
{
    // Tear-down in a known order, while everything it needs still exists: the shutdown hooks,
    // the world with its services and the audio device, the close hooks (the analytics files,
    // the leaderboard and preference databases, newest first), SDL, and last the log file.
    Impl& r = *_impl;
    r.RunShutdownHooks();
    r.world.reset();
    SceneManager::Clear();
    while (!r.closeHooks.empty()) {
        std::function<void()> hook = std::move(r.closeHooks.back());
        r.closeHooks.pop_back();
        try {
            hook();
        } catch (const std::exception& e) {
            Log::Error("[Runtime] Close hook failed: {}", e.what());
        }
    }
    if (r.window) SDL_DestroyWindow(r.window);
    if (r.sdlStarted) SDL_Quit();
    Time::SetSource(nullptr);
    Log::CloseFile();
    Log::Flush();
    g_current = nullptr;
}

Runtime& Runtime::Current()
{
    ENGINE_CHECK_OR_THROW(g_current, "no Runtime exists");
    return *g_current;
}

bool Runtime::HasCurrent() { return g_current != nullptr; }

void Runtime::AddBeforeFirstSceneEntry(std::function<void()> entry) { Entries().push_back(std::move(entry)); }
void Runtime::ClearBeforeFirstSceneEntries() { Entries().clear(); }

const HarnessOptions& Runtime::GetOptions() const { return _impl->options; }
double Runtime::FrameStep() const { return _impl->frameStep; }
bool Runtime::DataFolderBusy() const { return _impl->dataFolderBusy; }
bool Runtime::Headless() const { return _impl->options.headless; }
World& Runtime::GetWorld() { return *_impl->world; }
SDL_Window* Runtime::Window() const { return _impl->window; }

int Runtime::ScreenWidth() const
{
    if (!_impl->window) return _impl->options.width;
    int w = 0, h = 0;
    SDL_GetWindowSizeInPixels(_impl->window, &w, &h);
    return w;
}

int Runtime::ScreenHeight() const
{
    if (!_impl->window) return _impl->options.height;
    int w = 0, h = 0;
    SDL_GetWindowSizeInPixels(_impl->window, &w, &h);
    return h;
}

float Runtime::PixelDensity() const
{
    if (!_impl->window) return 1.0f;
    int w = 0, h = 0, pw = 0, ph = 0;
    SDL_GetWindowSize(_impl->window, &w, &h);
    SDL_GetWindowSizeInPixels(_impl->window, &pw, &ph);
    return w > 0 ? static_cast<float>(pw) / static_cast<float>(w) : 1.0f;
}

bool Runtime::Fullscreen() const
{
    return _impl->window
        && (SDL_GetWindowFlags(_impl->window) & SDL_WINDOW_FULLSCREEN_DESKTOP) == SDL_WINDOW_FULLSCREEN_DESKTOP;
}

void Runtime::SetFullscreen(bool on) { _impl->SetFullscreen(on); }
void Runtime::OnFullscreenChanged(std::function<void(bool)> listener)
{
    _impl->fullscreenChanged = std::move(listener);
}

void Runtime::SetTargetFrameRate(int framesPerSecond)
{
    _impl->targetFrameRate = framesPerSecond > 0 ? framesPerSecond : 30;
}
int Runtime::TargetFrameRate() const { return _impl->targetFrameRate; }
void Runtime::SetFramePacing(bool paced) { _impl->paced = paced; }
void Runtime::SetRunInBackground(bool run) { _impl->runInBackground = run; }

void Runtime::AddEventListener(std::function<void(const SDL_Event&)> listener)
{
    _impl->listeners.push_back(std::move(listener));
}

void Runtime::AddShutdownHook(std::function<void()> hook) { _impl->shutdownHooks.push_back(std::move(hook)); }
void Runtime::AddCloseHook(std::function<void()> hook) { _impl->closeHooks.push_back(std::move(hook)); }

nlohmann::ordered_json& Runtime::Summary() { return _impl->summary; }

std::string Runtime::SummaryLine() const
{
    nlohmann::ordered_json s = _impl->summary;
    s["frames"] = _impl->world->FrameCount();
    s["scene"] = SceneManager::ActiveSceneIndex();
    s["hash"] = fmt::format("{:016x}", _impl->world->StateHash());
    return s.dump();
}

void Runtime::Quit(int exitCode)
{
    _impl->quit = true;
    _impl->exitCode = exitCode;
}

bool Runtime::QuitRequested() const { return _impl->quit; }

void Runtime::Impl::Pump(Runtime& self)
{
    if (!sdlStarted) return;
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        switch (e.type) {
        case SDL_QUIT:
            self.Quit(0);
            break;
        case SDL_APP_WILLENTERBACKGROUND:
            SetFocusPaused(true);
            break;
        case SDL_APP_DIDENTERFOREGROUND:
            SetFocusPaused(false);
            break;
        case SDL_KEYDOWN:
            // F11 and Alt+Enter switch between the window and the desktop's full screen.
            if (!e.key.repeat
                && (e.key.keysym.sym == SDLK_F11
                    || ((e.key.keysym.sym == SDLK_RETURN || e.key.keysym.sym == SDLK_KP_ENTER)
                        && (e.key.keysym.mod & KMOD_ALT))))
                SetFullscreen(!self.Fullscreen());
            break;
        case SDL_WINDOWEVENT:
            if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) HoldMinimumSize(e.window.data1, e.window.data2);
            if (runInBackground) break;
            if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST || e.window.event == SDL_WINDOWEVENT_MINIMIZED)
                SetFocusPaused(true);
            else if (e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED || e.window.event == SDL_WINDOWEVENT_RESTORED)
                SetFocusPaused(false);
            break;
        default:
            break;
        }
        for (auto& listener : listeners) listener(e);
    }
}

void Runtime::Step()
{
    Impl& r = *_impl;
    double delta;
    if (r.manualClock) {
        auto frame = static_cast<std::size_t>(r.world->FrameCount());
        delta = frame < r.options.frameSteps.size() ? r.options.frameSteps[frame] : r.FrameStep();
        if (r.world->FrameCount() > 0) r.manualClock->Advance(delta);
    } else {
        r.frameClock->Latch();
        double now = Time::RealtimeSinceStartupAsDouble();
        delta = r.world->FrameCount() == 0 ? 1.0 / r.targetFrameRate : std::min(now - r.lastFrameStart, MAX_FRAME_DELTA);
        r.lastFrameStart = now;
    }
    double workStart = r.world->FrameCount() == 0 ? r.created : SystemClock().MonotonicSeconds();
    r.Pump(*this);
    r.frameStep = delta;
    r.world->RunFrame(delta);
    FrameStats::EndFrame(1000 * (SystemClock().MonotonicSeconds() - workStart));
    Log::FlushPending();
}

int Runtime::Run(int firstScene)
{
    Impl& r = *_impl;
    if (r.dataFolderBusy) return ExitCode::DataFolderBusy;
    // A start refused before the first frame (no display, bad input, no assets) runs nothing.
    if (r.quit && r.world->FrameCount() == 0) return r.exitCode;
    for (auto& entry : Entries()) {
        try {
            entry();
        } catch (const std::exception& e) {
            RunErrors::Report("[Runtime] Start-up entry failed: {}", e.what());
        }
    }
    if (SceneManager::ActiveSceneIndex() < 0 && SceneManager::Has(firstScene)) SceneManager::LoadSceneNow(firstScene);

    while (!r.quit) {
        double frameStart = SystemClock().MonotonicSeconds();
        Step();
        if (r.options.frames >= 0 && r.world->FrameCount() >= r.options.frames) break;
        if (!r.manualClock && r.paced) {
            // Pace windowed runs to the target frame rate; what falls due sooner has its frame
            // then, though frames never come more than four times as often (something that falls
            // due at once every frame would otherwise spin).
            const double period = 1.0 / r.targetFrameRate;
            double budget = std::clamp(r.world->NextFrameDue(), period / 4, period);
            double spent = SystemClock().MonotonicSeconds() - frameStart;
            if (spent < budget) std::this_thread::sleep_for(std::chrono::duration<double>(budget - spent));
        }
    }
    r.RunShutdownHooks();
    bool harnessRun = r.options.headless || r.options.frames >= 0;
    if (harnessRun && r.exitCode == ExitCode::Ok && RunErrors::Count() > 0) {
        Log::Error("[Runtime] The run ended after {} error(s) (exit code {})", RunErrors::Count(), ExitCode::RunError);
        r.exitCode = ExitCode::RunError;
    }
    if (r.options.stats) {
        Log::Info("[Runtime] Frame time over the run, start-up included: {}", FrameStats::DrawnLine());
        rusage usage{};
        getrusage(RUSAGE_SELF, &usage);
        Log::Info("[Runtime] Peak memory: {:.1f} MB resident", static_cast<double>(usage.ru_maxrss) / 1024.0);
    }
    Log::Flush();
    if (r.options.headless) {
        std::fflush(stderr);
        std::printf("%s\n", SummaryLine().c_str());
        std::fflush(stdout);
    }
    return r.exitCode;
}

}  // namespace Engine
