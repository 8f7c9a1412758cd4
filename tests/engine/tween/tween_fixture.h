#pragma once
// A world on a manual clock for tween and animation tests; Step() runs frames of exact lengths.

#include "engine/color_target.h"
#include "engine/component.h"
#include "engine/game_object.h"
#include "engine/log.h"
#include "engine/time.h"
#include "engine/tweens.h"
#include "engine/world.h"

#include <gtest/gtest.h>

#include <memory>

class TweenTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        clock = std::make_shared<Engine::ManualClock>();
        Engine::Time::SetSource(clock);
        Engine::Time::Reset();
        Engine::Time::SetTimeScale(1);
        Engine::Tweens::KillAll();
        world = std::make_unique<Engine::World>();
        Engine::Tweens::Init();
    }
    void TearDown() override
    {
        Engine::Tweens::KillAll();
        Engine::Time::SetTimeScale(1);
        world.reset();
        Engine::Time::SetSource(nullptr);
    }
    // Frames of 0.25 s (exact in binary, so times add up without rounding).
    void Step(double dt = 0.25, int frames = 1)
    {
        for (int i = 0; i < frames; ++i) {
            clock->Advance(dt);
            world->RunFrame(dt);
        }
    }

    std::shared_ptr<Engine::ManualClock> clock;
    std::unique_ptr<Engine::World> world;
};

// A drawn thing with a colour, as sprites and interface images will be.
class Tinted : public Engine::Component, public Engine::IColorTarget {
public:
    Engine::Color GetColor() const override { return color; }
    void SetColor(Engine::Color c) override { color = c; }
    Engine::Color color = Engine::Color::White();
};
