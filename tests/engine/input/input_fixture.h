#pragma once
// A world on a manual clock with an Input and a Touch on a 540 × 960 screen, and a journal of
// every touch event as "frame Event index (x,y)". The headless stage, with frames of 1/30 s and
// a world's first frame at time zero.

#include "engine/input.h"
#include "engine/log.h"
#include "engine/time.h"
#include "engine/touch.h"
#include "engine/world.h"
#include "fakes/headless_stage.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

class InputTest : public TestFakes::HeadlessStage {
protected:
    static constexpr double DT = 1.0 / 30;

    InputTest()
        : HeadlessStage({.frameStep = DT, .firstFrameAtTimeZero = true})
    {
    }
    void SetUp() override { Make({540, 960, 1}); }
    void TearDown() override { Destroy(); }

    // A fresh clock and world with input and touch on this screen.
    void Make(Engine::ScreenSize screen, Engine::TouchSettings settings = {})
    {
        Destroy();
        OpenWorld();
        OpenInput(Engine::InputSettings{.screen = screen, .screenSource = {}}, settings);
    }
    void Destroy()
    {
        subscriptions.clear();
        CloseWorld();
    }
    // The frame now running (or the last one run), numbered from 1.
    int Frame() const { return world->FrameCount() + 1; }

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

    std::vector<Engine::InputSubscription> subscriptions;
    std::vector<std::string> journal;
};
