#pragma once
// The engine as the interface and start-up tests run it: the log captured, a manual clock, a
// data folder of the test's own, the game's assets and language, a headless renderer with the
// game's art and fonts, input and touch. A fixture opens the stage, builds the world, adds what
// it tests, and at the end closes the world and resets the engine, with its own clean-up between.

#include "engine/data_folder.h"
#include "engine/device_info.h"
#include "engine/input.h"
#include "engine/log.h"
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

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

namespace TestFakes {

class HeadlessStage : public ::testing::Test {
protected:
    // The log (echoed when `echoVariable` is set), the clock, a fresh data folder named
    // `folderPrefix` and the test, the system language `locale`, the assets, URLs kept, not opened.
    void OpenStage(const char* echoVariable, const std::string& folderPrefix, const std::string& locale)
    {
        Engine::Log::SetEcho(std::getenv(echoVariable) != nullptr);
        log = std::make_unique<Engine::LogCapture>();
        clock = std::make_shared<Engine::ManualClock>();
        Engine::Time::SetSource(clock);
        Engine::Time::Reset();
        dataDir = SkyhopTest::UniqueTempPath(folderPrefix);
        std::filesystem::remove_all(dataDir);
        std::filesystem::create_directories(dataDir);
        Engine::DataFolder::SetPath(dataDir);
        Engine::PreferenceStore::ResetShared();
        Engine::DeviceInfo::SetLanguageOverride(locale);
        Engine::Resources::SetAssetsRoot(SKYHOP_SOURCE_DIR "/assets");
        Engine::UrlOpener::SetHeadless(true);
        Engine::UrlOpener::ClearOpened();
    }

    // The world, with a headless renderer, input and touch.
    void BuildWorld()
    {
        world = std::make_unique<Engine::World>();
        Engine::RendererSettings settings;
        settings.headless = true;
        settings.artFolder = SKYHOP_SOURCE_DIR "/assets/art";
        settings.fontsFolder = "/usr/share/fonts/truetype/noto";
        settings.drawEveryFrame = drawEveryFrame;
        renderer = std::make_unique<Engine::Renderer>(*world, settings);
        input = std::make_unique<Engine::Input>(*world);
        touch = std::make_unique<Engine::Touch>(*world, *input);
    }

    // The last frame freed, tweens stopped, the world and its renderer and input taken down.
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

    // The engine's shared state put back, the data folder removed, the log released.
    void ResetEngine()
    {
        Engine::Screen::SetSimulatedNotch(std::nullopt);
        Engine::Screen::SetSizeOverride(std::nullopt);
        Engine::DeviceInfo::ClearLanguageOverride();
        Engine::SceneManager::Clear();
        Engine::Templates::Clear();
        Engine::Time::SetTimeScale(1);
        Engine::Time::SetSource(nullptr);
        Engine::PreferenceStore::ResetShared();
        Engine::UrlOpener::ClearOpened();
        std::error_code ec;
        std::filesystem::remove_all(dataDir, ec);
        log.reset();
    }

    void Step(int frames = 1, double dt = 1.0 / 30)
    {
        for (int i = 0; i < frames; ++i) {
            clock->Advance(dt);
            world->RunFrame(dt);
        }
    }

    // Draws a frame and keeps it (freed with the next one or at the end).
    SDL_Surface* Draw()
    {
        if (frame) SDL_FreeSurface(frame);
        renderer->DrawFrame();
        frame = renderer->CaptureFrame();
        return frame;
    }

    // Set before BuildWorld: the renderer draws every frame of the loop, as a window does.
    bool drawEveryFrame = false;
    std::unique_ptr<Engine::LogCapture> log;
    std::shared_ptr<Engine::ManualClock> clock;
    std::filesystem::path dataDir;
    std::unique_ptr<Engine::World> world;
    std::unique_ptr<Engine::Renderer> renderer;
    std::unique_ptr<Engine::Input> input;
    std::unique_ptr<Engine::Touch> touch;
    SDL_Surface* frame = nullptr;
};

}  // namespace TestFakes
