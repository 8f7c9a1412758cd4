#pragma once
// A world on a manual clock for tween and animation tests: the headless stage with frames of
// 0.25 s (exact in binary, so times add up without rounding).

#include "engine/color_target.h"
#include "engine/component.h"
#include "engine/game_object.h"
#include "engine/log.h"
#include "engine/time.h"
#include "engine/tweens.h"
#include "engine/world.h"
#include "fakes/headless_stage.h"

#include <gtest/gtest.h>

#include <memory>

class TweenTest : public TestFakes::HeadlessStage {
protected:
    TweenTest()
        : HeadlessStage({.frameStep = 0.25})
    {
    }
    void SetUp() override { Engine::Tweens::Init(); }
    void TearDown() override { CloseWorld(); }
};

// A drawn thing with a colour, as sprites and interface images will be.
class Tinted : public Engine::Component, public Engine::IColorTarget {
public:
    Engine::Color GetColor() const override { return color; }
    void SetColor(Engine::Color c) override { color = c; }
    Engine::Color color = Engine::Color::White();
};
