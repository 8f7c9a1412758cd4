#pragma once
// A world on a manual clock with an Input and a Touch on a 540 × 960 screen, and a journal of
// every touch event as "frame Event index (x,y)".

#include "engine/input.h"
#include "engine/log.h"
#include "engine/time.h"
#include "engine/touch.h"
#include "engine/world.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

class InputTest : public ::testing::Test {
protected:
    static constexpr double DT = 1.0 / 30;

    void SetUp() override
    {
        Engine::Log::SetEcho(false);  // tests of bad data read the lines through LogCapture
        Make({540, 960, 1});
    }
    void TearDown() override
    {
        Destroy();
        Engine::Log::SetEcho(true);
    }

    void Make(Engine::ScreenSize screen, Engine::TouchSettings settings = {})
    {
        Destroy();
        clock = std::make_shared<Engine::ManualClock>();
        Engine::Time::SetSource(clock);
        Engine::Time::Reset();
        world = std::make_unique<Engine::World>();
        input = std::make_unique<Engine::Input>(*world, Engine::InputSettings{.screen = screen, .screenSource = {}});
        touch = std::make_unique<Engine::Touch>(*world, *input, settings);
    }
    void Destroy()
    {
        subscriptions.clear();
        touch.reset();
        input.reset();
        world.reset();
        if (clock) Engine::Time::SetSource(nullptr);
        clock.reset();
    }
    void Step(int frames = 1)
    {
        for (int i = 0; i < frames; ++i) {
            if (world->frameCount() > 0) clock->Advance(DT);
            world->RunFrame(DT);
        }
    }
    // The frame now running (or the last one run), numbered from 1.
    int Frame() const { return world->frameCount() + 1; }

    void RecordEvents()
    {
        auto note = [this](const char* what) {
            return [this, what](const Engine::Finger& f) {
                std::string extra = std::string(what) == "Swipe"
                    ? std::string(" ") + std::string(Engine::SwipeDirectionName(f.swipe))
                    : "";
                journal.push_back(fmt::format(
                    "{} {} {} ({},{}){}", Frame(), what, f.index, f.screenPosition.x, f.screenPosition.y, extra));
            };
        };
        subscriptions.push_back(touch->OnFingerDown(note("Down")));
        subscriptions.push_back(touch->OnFingerUpdate(note("Update")));
        subscriptions.push_back(touch->OnFingerUp(note("Up")));
        subscriptions.push_back(touch->OnFingerTap(note("Tap")));
        subscriptions.push_back(touch->OnFingerSwipe(note("Swipe")));
    }

    std::shared_ptr<Engine::ManualClock> clock;
    std::unique_ptr<Engine::World> world;
    std::unique_ptr<Engine::Input> input;
    std::unique_ptr<Engine::Touch> touch;
    std::vector<Engine::InputSubscription> subscriptions;
    std::vector<std::string> journal;
};
