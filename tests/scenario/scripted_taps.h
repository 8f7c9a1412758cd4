#pragma once
// A scenario's driver plays the game the way a player does: a tap is a touch script on the
// control it aims at, and the driver waits in frames of the run (30 a second).

#include "engine/component.h"
#include "engine/harness_options.h"
#include "engine/rect_transform.h"
#include "engine/routine.h"
#include "engine/touch.h"
#include "engine/touch_script.h"
#include "engine/world.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <optional>
#include <string>

// A headless run on a fixed step of 1/30 s, seed 7, at most `seconds` of frames, in a fresh
// data folder `dataDir` (emptied and made here).
inline Engine::HarnessOptions InProcessRun(const std::filesystem::path& dataDir, int seconds)
{
    std::filesystem::remove_all(dataDir);
    std::filesystem::create_directories(dataDir);
    Engine::HarnessOptions options;
    options.headless = true;
    options.fixedDt = 1.0 / 30;
    options.seed = 7;
    options.hasSeed = true;
    options.frames = 30 * seconds;
    options.dataDir = dataDir;
    return options;
}

class ScriptedTapDriver : public Engine::Component {
protected:
    // A tap at the centre of the control, as a touch script (reference pixels, y down).
    Engine::Routine Tap_co(const Engine::Component* control, const char* what)
    {
        EXPECT_NE(control, nullptr) << what;
        if (!control) co_return;
        const Engine::Vector2 at = control->GetComponent<Engine::RectTransform>()->ScreenRect().Center();
        co_await TapAt_co(at.x, Engine::TouchScript::REFERENCE_HEIGHT - at.y, what);
    }

    // A tap at a point of the screen (reference pixels, y down).
    Engine::Routine TapAt_co(float x, float y, const char* what)
    {
        const int frame = Engine::World::Current().frameCount() + 2;
        const std::string json = fmt::format(R"([{{"frame":{},"tap":[{:.1f},{:.1f}]}}])", frame, x, y);
        std::optional<Engine::TouchScript> script = Engine::TouchScript::Parse(json, what);
        EXPECT_TRUE(script.has_value()) << json;
        if (script) Engine::Touch::Current().InstallScript(std::move(*script));
        for (int i = 0; i < 5; ++i) co_await Engine::NextFrame {};
    }

    // Waits until `done`, at most `seconds` of frames; false when it never came.
    Engine::Routine WaitFor_co(std::function<bool()> done, double seconds, const char* what, bool* ok = nullptr)
    {
        const int frames = static_cast<int>(seconds * 30);
        for (int i = 0; i < frames && !done(); ++i) co_await Engine::NextFrame {};
        const bool reached = done();
        EXPECT_TRUE(reached) << "waited for " << what;
        if (ok) *ok = reached;
    }

    Engine::Routine Wait_co(double seconds)
    {
        for (int i = 0; i < static_cast<int>(seconds * 30); ++i) co_await Engine::NextFrame {};
    }
};
