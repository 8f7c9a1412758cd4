#pragma once
// The one headless stage every suite with a clock and a world stands on: a manual clock, a world,
// and on request a headless renderer, input and touch, a data folder of the test's own and a log
// capture. Its constructor and its destructor both put back every piece of the engine's shared
// state it touches (time, tweens, scenes, templates, the hit tester, screen and language
// overrides, text scale, particle density, preferences, URL opener; the data folder and assets
// root are put back as they were), so no test sees what the one before left. A fixture derives
// from it, passes its options to the constructor, and keeps what is its own (its fakes, services
// and scene) in SetUp and TearDown; a fixture whose members the world's objects use closes the
// world in its TearDown (CloseWorld), before those members go.
//
// Time moves only through two verbs, each naming its unit:
//   RunFrames(n)        n frames of the stage's frame step (`StageOptions::FrameStep`, 1/30 s
//                       unless the fixture says otherwise).
//   RunFrames(n, step)  n frames of `step` seconds each; RunFrames(1, s) is one long frame of s.
//   AdvanceSeconds(s)   as many whole frames of the frame step as cover s seconds:
//                       ceil(s / frameStep) frames (a millionth of a frame forgiven, so
//                       AdvanceSeconds(1) at 1/30 s is exactly 30 frames). Time may pass s by
//                       less than one step; it never jumps in one long frame.
//   RunFramesUntil(done, max)  frames of the step until `done()` holds (checked before each).
// A frame advances the clock by its step and then runs the world, whose game time counts the
// step (with `firstFrameAtTimeZero` the clock stands still for a world's first frame, as in the
// game's loop, and moves from the second frame on). A frame count passed as seconds does not
// compile: RunFrames takes no fractional count.
//
// Converting an old `Step` call: first find which order its fixture had.
//   Frames first, Step(int frames = 1, double dt = 1/30): the interface, start-up and screen
//     fixtures (this stage's old Step), UiFixture, CoreTest and ServicesTest, GameplayWorld,
//     LevelFlowWorld, GeneratorWorld, SdkDataFolderTest, DevtoolsTest, InputTest (frames only).
//   Seconds first, Step(double dt, int frames = 1): WorldTest and RenderFixture (dt = 1/30),
//     IntegrationTest (1/30), TweenTest (0.25), HouseAdsSdkTest and HouseAdsViewTest (0.1),
//     PhysicsTest's Frame (Physics2D::FIXED_STEP). Each keeps that default as its frame step.
// Then, with `step` the fixture's frame step:
//   Step()                          -> RunFrames(1)
//   frames first: Step(n)           -> RunFrames(n)
//                 Step(n, dt)       -> RunFrames(n) when dt is `step`, else RunFrames(n, dt)
//   seconds first: Step(dt)         -> RunFrames(1) when dt is `step`, else RunFrames(1, dt)
//                  Step(dt, n)      -> RunFrames(n) when dt is `step`, else RunFrames(n, dt)
//   StepSeconds(s) (ceil(s * 30) frames)  -> AdvanceSeconds(s)
//   StepUntil(done, max)                  -> RunFramesUntil(done, max)
// So Step(1) is RunFrames(1) in a frames-first fixture and RunFrames(1, 1) (one frame of a
// second) in a seconds-first one.

#include "engine/data_folder.h"
#include "engine/device_info.h"
#include "engine/input.h"
#include "engine/label.h"
#include "engine/log.h"
#include "engine/particle_system.h"
#include "engine/preference_store.h"
#include "engine/renderer.h"
#include "engine/resources.h"
#include "engine/scene_manager.h"
#include "engine/screen.h"
#include "engine/templates.h"
#include "engine/time.h"
#include "engine/touch.h"
#include "engine/tweens.h"
#include "engine/ui_hit_tester.h"
#include "engine/url_opener.h"
#include "engine/world.h"
#include "fakes/temp_folder.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <system_error>
#include <utility>

namespace TestFakes {

struct StageOptions {
    // The length of one frame, in seconds.
    double frameStep = 1.0 / 30;
    // The clock stands still for a world's first frame (real time zero), as in the game's loop.
    bool firstFrameAtTimeZero = false;
    // The log is echoed to stderr only when this environment variable is set (always when null).
    const char* echoVariable = "SKYHOP_TEST_ECHO";
    // Log lines are captured into `log` from the start.
    bool captureLog = false;
    // A fresh data folder named after this prefix and the test, removed at the end (none when empty).
    std::string dataFolderPrefix = {};
    // Assets are read from the source tree (the build's copy may lag behind), not from the
    // build's copy next to the test program.
    bool sourceAssets = false;
};

class HeadlessStage : public ::testing::Test {
protected:
    explicit HeadlessStage(StageOptions options = {})
        : stageOptions(std::move(options))
    {
        ResetEngineState();
        Engine::Log::SetEcho(stageOptions.echoVariable == nullptr || std::getenv(stageOptions.echoVariable) != nullptr);
        // Looked up before the capture starts: the first look-up of the assets logs where they are.
        previousDataFolder = Engine::DataFolder::Path();
        previousAssetsRoot = Engine::Resources::AssetsRoot();
        if (stageOptions.captureLog) log = std::make_unique<Engine::LogCapture>();
        if (stageOptions.sourceAssets) Engine::Resources::SetAssetsRoot(SKYHOP_SOURCE_DIR "/assets");
        if (!stageOptions.dataFolderPrefix.empty()) {
            dataDir = SkyhopTest::UniqueTempPath(stageOptions.dataFolderPrefix);
            std::filesystem::remove_all(dataDir);
            std::filesystem::create_directories(dataDir);
            Engine::DataFolder::SetPath(dataDir);
        }
        OpenWorld();
    }

    ~HeadlessStage() override
    {
        CloseWorld();
        clock.reset();
        ResetEngineState();
        Engine::DataFolder::SetPath(previousDataFolder);
        Engine::Resources::SetAssetsRoot(previousAssetsRoot);
        if (!dataDir.empty()) {
            std::error_code ec;
            std::filesystem::remove_all(dataDir, ec);
        }
        log.reset();
        Engine::Log::SetEcho(true);
    }

    // Runs `frames` frames of the stage's frame step.
    void RunFrames(int frames) { RunFrames(frames, stageOptions.frameStep); }
    // Runs `frames` frames of `step` seconds each.
    void RunFrames(int frames, double step)
    {
        for (int i = 0; i < frames; ++i) {
            BeforeFrame();
            if (!stageOptions.firstFrameAtTimeZero || world->FrameCount() > 0) clock->Advance(step);
            world->RunFrame(step);
        }
    }
    // A frame count is whole: a count of seconds goes to AdvanceSeconds or RunFrames(1, s).
    void RunFrames(double) = delete;
    void RunFrames(double, double) = delete;
    // Runs whole frames of the stage's step until they cover `seconds`.
    void AdvanceSeconds(double seconds)
    {
        RunFrames(std::max(0, static_cast<int>(std::ceil(seconds / stageOptions.frameStep - 1e-6))));
    }
    // Runs frames of the step until `done()` holds (checked before each) or `maxFrames` ran;
    // returns whether it held.
    template <class F> bool RunFramesUntil(F done, int maxFrames = 600)
    {
        for (int i = 0; i < maxFrames && !done(); ++i) RunFrames(1);
        return done();
    }

    // Called before every frame (a fixture pumps its device events here).
    virtual void BeforeFrame() { }

    // A fresh clock at time zero and a fresh world (the one before closed first).
    void OpenWorld()
    {
        CloseWorld();
        clock = std::make_shared<Engine::ManualClock>();
        Engine::Time::SetSource(clock);
        Engine::Time::Reset();
        world = std::make_unique<Engine::World>();
    }

    // The last frame freed, tweens stopped, the world's objects destroyed while its renderer,
    // input and touch still stand, then those and the world taken down.
    void CloseWorld()
    {
        if (frame) SDL_FreeSurface(frame);
        frame = nullptr;
        Engine::Tweens::KillAll();
        if (world) world->Clear();
        Engine::UiHitTester::Reset();
        touch.reset();
        input.reset();
        renderer.reset();
        world.reset();
    }

    // The settings of a headless renderer that draws the game's art and fonts.
    static Engine::RendererSettings GameArtSettings()
    {
        Engine::RendererSettings settings;
        settings.headless = true;
        settings.artFolder = SKYHOP_SOURCE_DIR "/assets/art";
        settings.fontsFolder = "/usr/share/fonts/truetype/noto";
        return settings;
    }
    // A renderer on the world (the one before replaced).
    void OpenRenderer(const Engine::RendererSettings& settings = GameArtSettings())
    {
        renderer.reset();
        renderer = std::make_unique<Engine::Renderer>(*world, settings);
    }
    // Input and touch on the world (the ones before replaced).
    void OpenInput(const Engine::InputSettings& settings = {}, const Engine::TouchSettings& touchSettings = {})
    {
        touch.reset();
        input.reset();
        input = std::make_unique<Engine::Input>(*world, settings);
        touch = std::make_unique<Engine::Touch>(*world, *input, touchSettings);
    }

    // Draws a frame and keeps it (freed with the next one or at the end).
    SDL_Surface* Draw()
    {
        if (frame) SDL_FreeSurface(frame);
        renderer->DrawFrame();
        frame = renderer->CaptureFrame();
        return frame;
    }

    // Every piece of the engine's shared state the stage and the code it runs touch, put back.
    static void ResetEngineState()
    {
        Engine::Tweens::KillAll();
        Engine::UiHitTester::Reset();
        Engine::SceneManager::Clear();
        Engine::Templates::Clear();
        Engine::Screen::SetSimulatedNotch(std::nullopt);
        Engine::Screen::SetSizeOverride(std::nullopt);
        Engine::DeviceInfo::ClearLanguageOverride();
        Engine::Label::SetTextScale(1);
        Engine::ParticleSystem::SetDensity(1);
        Engine::PreferenceStore::ResetShared();
        Engine::UrlOpener::SetHeadless(true);
        Engine::UrlOpener::ClearOpened();
        Engine::Time::SetTimeScale(1);
        Engine::Time::SetSource(nullptr);
        Engine::Time::Reset();
    }

    StageOptions stageOptions;
    std::unique_ptr<Engine::LogCapture> log;
    std::shared_ptr<Engine::ManualClock> clock;
    std::filesystem::path dataDir;
    std::filesystem::path previousDataFolder;
    std::filesystem::path previousAssetsRoot;
    std::unique_ptr<Engine::World> world;
    std::unique_ptr<Engine::Renderer> renderer;
    std::unique_ptr<Engine::Input> input;
    std::unique_ptr<Engine::Touch> touch;
    SDL_Surface* frame = nullptr;
};

}  // namespace TestFakes
