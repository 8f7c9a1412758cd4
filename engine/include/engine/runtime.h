#pragma once
// The application around the world: the window, the event pump, frame pacing at the target
// frame rate, the before-first-scene entries, the harness and its closing JSON line.
//
// In a headless run there is no window and no pacing: frames run as fast as the machine allows
// on the fixed step (1/30 s unless --fixed-dt says otherwise), on a manual clock, so the same
// seed, flags, inputs and data folder give the same run.

#include "engine/harness_options.h"
#include "engine/world.h"

#include <nlohmann/json.hpp>

#include <functional>
#include <memory>

union SDL_Event;
struct SDL_Window;

namespace Engine {

class Runtime {
public:
    explicit Runtime(HarnessOptions options);
    ~Runtime();
    Runtime(const Runtime&) = delete;
    Runtime& operator=(const Runtime&) = delete;

    static Runtime& Current();
    static bool HasCurrent();

    // Entries run once before the first scene loads, in registration order.
    static void AddBeforeFirstSceneEntry(std::function<void()> entry);
    static void ClearBeforeFirstSceneEntries();

    // Runs the entries, loads `firstScene`, then frames until Quit or the frame cap. Returns the
    // exit code. In headless runs the last stdout line is the summary JSON.
    int Run(int firstScene = 0);
    // Runs a single frame (tests drive the loop themselves).
    void Step();
    void Quit(int exitCode = 0);
    bool QuitRequested() const;

    // True when another process holds the data folder (DataFolder::TryLock): this runtime then
    // opens no file there, Run returns ExitCode::DataFolderBusy at once, and the game must not
    // be registered (registration already writes to the folder).
    bool DataFolderBusy() const;

    // The flags of the run; `seed` holds the seed the run's random numbers started from, given or not.
    const HarnessOptions& GetOptions() const;
    // The step of the frame running now (or of the last one), in seconds.
    double FrameStep() const;
    bool Headless() const;
    World& GetWorld();
    SDL_Window* Window() const;  // nullptr when headless
    // The drawable size in pixels (540 × 960 by default).
    int ScreenWidth() const;
    int ScreenHeight() const;
    float PixelDensity() const;  // drawable pixels per window point
    // The window on the desktop's full screen (F11 and Alt+Enter switch it); false headless.
    bool Fullscreen() const;
    void SetFullscreen(bool on);
    // Told each time the window enters or leaves full screen (the game remembers the choice).
    void OnFullscreenChanged(std::function<void(bool)> listener);

    void SetTargetFrameRate(int framesPerSecond);
    int TargetFrameRate() const;
    // Whether a windowed run waits out each frame to the target rate (the default). Start-up
    // code that only waits frames for its barriers turns it off meanwhile.
    void SetFramePacing(bool paced);
    void SetRunInBackground(bool run);

    // Every SDL event the pump sees, after the runtime's own handling (input module).
    void AddEventListener(std::function<void(const SDL_Event&)> listener);
    // Runs just before the run ends (render module writes the final screenshot).
    void AddShutdownHook(std::function<void()> hook);
    // Runs when the Runtime goes away, after the world and its services (which may still write
    // to what it closes): files and databases opened for the run. The last added runs first.
    void AddCloseHook(std::function<void()> hook);

    // The summary fields of the closing JSON line ("outcome", "level", "stars", ...).
    nlohmann::ordered_json& Summary();
    std::string SummaryLine() const;

private:
    struct Impl;
    std::unique_ptr<Impl> _impl;
};

}  // namespace Engine
