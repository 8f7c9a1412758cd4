// The input recorder writes what a run was given as a touch script that gives it again: played
// back, the recording makes the same finger events and the same held keys in the same frames,
// and its own recording is the same script.

#include "input_fixture.h"

#include "engine/input_recorder.h"
#include "engine/log.h"
#include "engine/touch_script.h"

#include <nlohmann/json.hpp>

namespace {

using Engine::Key;

class InputRecorderTest : public InputTest {
protected:
    struct Played {
        std::vector<std::string> journal;
        nlohmann::json recording;
    };
    // Plays `script` for `frames` frames on `screen` with a recorder watching.
    Played Play(const std::string& script, int frames, Engine::ScreenSize screen = {540, 960, 1})
    {
        Make(screen);
        journal.clear();
        RecordEvents();
        Engine::InputRecorder recorder(*world, *input, *touch);
        auto parsed = Engine::TouchScript::Parse(script, "recorded");
        EXPECT_TRUE(parsed.has_value());
        if (parsed) touch->InstallScript(std::move(*parsed));
        for (int i = 0; i < frames; ++i) {
            RunFrames(1);
            for (Key key : {Key::Left, Key::Right})
                if (input->KeyHeld(key))
                    journal.push_back(fmt::format("{} held {}", world->FrameCount(), KeyName(key)));
            if (input->MouseWheel() != 0)
                journal.push_back(fmt::format("{} wheel {}", world->FrameCount(), input->MouseWheel()));
        }
        Played p{journal, recorder.Script()};
        Destroy();
        return p;
    }
};

constexpr const char* SCRIPT = R"([
    {"frame":3, "tap":[270,480]},
    {"frame":8, "down":[100,200]},
    {"frame":9, "move":[300,200], "frames":3},
    {"frame":14, "up":true},
    {"frame":10, "key":"Right", "hold":5},
    {"frame":12, "key":"Left", "hold":40},
    {"frame":16, "wheel":-2},
    {"frame":18, "swipe":[[400,500],[100,500]], "frames":4},
    {"frame":20, "down":[50,50], "finger":2},
    {"frame":22, "up":[60,60], "finger":2}
])";

TEST_F(InputRecorderTest, ARecordingPlaysBackToTheSameInput)
{
    for (Engine::ScreenSize screen : {Engine::ScreenSize{540, 960, 1}, Engine::ScreenSize{1080, 1920, 2}}) {
        SCOPED_TRACE(screen.width);
        Played first = Play(SCRIPT, 30, screen);
        ASSERT_FALSE(first.journal.empty());
        Played again = Play(first.recording.dump(), 30, screen);
        EXPECT_EQ(again.journal, first.journal);
        EXPECT_EQ(again.recording, first.recording) << "a recording records as itself";
    }
}

TEST_F(InputRecorderTest, WritesTheScriptsOwnActions)
{
    nlohmann::json r = Play(SCRIPT, 30).recording;
    ASSERT_GE(r.size(), 10u) << r.dump();
    EXPECT_EQ(r[0], nlohmann::json({{"frame", 3}, {"down", {270, 480}}, {"finger", 0}}));
    EXPECT_EQ(r[1], nlohmann::json({{"frame", 4}, {"up", {270, 480}}, {"finger", 0}}));
    bool right = false, left = false, wheel = false;
    for (const auto& a : r) {
        right |= a == nlohmann::json({{"frame", 10}, {"key", "Right"}, {"hold", 5}});
        // Still held when the recording ends: held to the end of the last frame.
        left |= a == nlohmann::json({{"frame", 12}, {"key", "Left"}, {"hold", 19}});
        wheel |= a == nlohmann::json({{"frame", 16}, {"wheel", -2.0}});
    }
    EXPECT_TRUE(right) << r.dump();
    EXPECT_TRUE(left) << r.dump();
    EXPECT_TRUE(wheel) << r.dump();
}

}  // namespace
