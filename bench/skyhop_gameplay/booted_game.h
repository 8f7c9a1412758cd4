#pragma once
// The application booted on a manual clock, as the gameplay benchmarks drive it: seed 1, the
// start-up run for twelve frames, the game settings at hand.

#include "core/app.h"
#include "core/settings/game_settings.h"

#include "engine/random.h"
#include "engine/time.h"
#include "engine/world.h"

#include <memory>
#include <typeinfo>

struct BootedGame {
    static constexpr double FRAME = 1.0 / 30;

    BootedGame()
    {
        Engine::Time::SetSource(clock);
        Engine::Time::Reset();
        Engine::Random::Seed(1);
        world = std::make_unique<Engine::World>();
        Core::App::Initialize();
        Run(12);
        settings = static_cast<Core::Settings::GameSettings*>(
            Core::App::GetInjectionBinding(typeid(Core::Settings::GameSettings)));
    }
    ~BootedGame() { Close(); }

    void Run(int frames)
    {
        for (int i = 0; i < frames; ++i) {
            clock->Advance(FRAME);
            world->RunFrame(FRAME);
        }
    }
    // The world freed and the clock released (also at the end of its scope).
    void Close()
    {
        if (!world) return;
        world.reset();
        Engine::Time::SetSource(nullptr);
    }

    std::shared_ptr<Engine::ManualClock> clock = std::make_shared<Engine::ManualClock>();
    std::unique_ptr<Engine::World> world;
    Core::Settings::GameSettings* settings = nullptr;
};
