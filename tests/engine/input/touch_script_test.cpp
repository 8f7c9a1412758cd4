/*
 * Parses JSON touch scripts and plays them through the input library, checking the outcome frame
 * by frame. The playback tests go mostly through Play, which installs a parsed script and steps
 * the world while a journal collects finger events, and then compare that journal with a list of
 * expected lines. Refused scripts are judged by the captured log, where one error has to name the
 * source. A second fixture does the same through a headless runtime whose options carry the
 * script's path: the runtime is built first, Input is installed on it, and both tests uninstall
 * Input while the runtime still exists.
 */
#include "fakes/temp_folder.h"
#include "input_fixture.h"

#include "engine/log.h"
#include "engine/runtime.h"
#include "engine/touch_script.h"

#include <filesystem>
#include <fstream>

using Engine::Key;
using Engine::TouchScript;
using Engine::Vector2;

namespace {

// Points are in a 540 by 960 reference picture measured from the top-left, so y 200 here plays as
// 960 - 200 = 760 on screen. Tests look entries up by index (4 is the key, 5 the swipe) and expect
// these exact frames, so a change here has to be carried through to them.
constexpr const char* SAMPLE = R"([
    {"frame":30, "tap":[270,480]},
    {"frame":40, "down":[100,200]},
    {"frame":45, "move":[300,200]},
    {"frame":50, "up":true},
    {"frame":60, "key":"Right", "hold":15},
    {"frame":80, "swipe":[[400,500],[100,500]], "frames":6}
])";

// Returns the path of a finished file: the stream is a temporary that closes at the end of its
// statement, before the return. Tests should use different names, because writing the same name
// again replaces the text.
std::filesystem::path WriteFile(const std::string& name, const std::string& text)
{
    // Made on the first call and then shared by every test in the process.
    static const SkyhopTest::TempFolder dir("skyhop_input_tests");
    std::filesystem::path file = dir / name;
    std::ofstream(file, std::ios::binary) << text;
    return file;
}

}  // namespace

class TouchScriptTest : public InputTest {
protected:
    // Plays the script for `frames` frames; the journal gets the touch events and every frame in
    // which the right arrow key is held.
    std::vector<std::string> Play(const char* text, int frames, Engine::ScreenSize screen = {540, 960, 1})
    {
        // Each call has to start from a new fixture, because a test that plays the same script
        // twice expects the same frame numbers both times.
        Make(screen);
        journal.clear();
        RecordEvents();
        auto script = TouchScript::Parse(text, "test script");
        // EXPECT with an explicit return, since ASSERT macros return void and cannot be used in a
        // function that returns a value.
        EXPECT_TRUE(script.has_value());
        if (!script) return {};
        touch->InstallScript(std::move(*script));
        // One frame at a time, so that the key is sampled in each frame. A single
        // RunFrames(frames) would show only the state after the last one.
        for (int i = 0; i < frames; ++i) {
            RunFrames(1);
            // Added after the frame has run, so in a frame with both, the key line follows the
            // touch lines.
            if (input->KeyHeld(Key::Right)) journal.push_back(fmt::format("{} Right", world->FrameCount()));
        }
        return journal;
    }
};

TEST_F(TouchScriptTest, ReadsEveryKindOfAction)
{
    auto script = TouchScript::Parse(SAMPLE, "sample");
    ASSERT_TRUE(script.has_value());
    // ASSERT, because the indexing below would run past the end of a shorter list.
    ASSERT_EQ(script->ActionCount(), 6u);
    using K = TouchScript::Action::Kind;
    const K kinds[] = {K::Tap, K::Down, K::Move, K::Up, K::Key, K::Swipe};
    for (std::size_t i = 0; i < 6; ++i) EXPECT_EQ(script->Actions()[i].kind, kinds[i]) << i;
    EXPECT_EQ(script->Actions()[4].key, Key::Right);
    EXPECT_EQ(script->Actions()[4].hold, 15);
    EXPECT_EQ(script->Actions()[5].to, Vector2(100, 500));
    // Parsing alone plays nothing, so the script still has all its actions ahead of it.
    EXPECT_FALSE(script->Finished());
}

TEST_F(TouchScriptTest, ReplaysTheSameEventsAtTheSameFrames)
{
    std::vector<std::string> first = Play(SAMPLE, 100);
    std::vector<std::string> second = Play(SAMPLE, 100);
    EXPECT_EQ(first, second);

    std::vector<std::string> touches, keys;
    // A swipe to the right also ends in " Right", as in "50 Swipe 0 (300,760) Right". Only the
    // missing parenthesis tells a key line such as "60 Right" from it.
    for (const std::string& line : first)
        (line.ends_with(" Right") && line.find('(') == std::string::npos ? keys : touches).push_back(line);
    // A held finger gives an Update in each frame, the touch-down frame included, but none in the
    // frame it lifts. The drag from frame 40 to 50 has no swipe entry and still ends as a swipe,
    // because it is judged like any other touch. The scripted swipe covers 300 points in 6 frames,
    // 50 a frame: 350 at frame 81, then 300, 250, 200, 150, and the lift at 100 in frame 86.
    const std::vector<std::string> expected
        = {// the tap: reference (270, 480) from the top-left is screen point (270, 480) from the bottom-left
            "30 Down 0 (270,480)", "30 Update 0 (270,480)", "31 Up 0 (270,480)", "31 Tap 0 (270,480)",
            "40 Down 0 (100,760)", "40 Update 0 (100,760)", "41 Update 0 (100,760)", "42 Update 0 (100,760)",
            "43 Update 0 (100,760)", "44 Update 0 (100,760)", "45 Update 0 (300,760)", "46 Update 0 (300,760)",
            "47 Update 0 (300,760)", "48 Update 0 (300,760)", "49 Update 0 (300,760)", "50 Up 0 (300,760)",
            "50 Swipe 0 (300,760) Right", "80 Down 0 (400,460)", "80 Update 0 (400,460)", "81 Update 0 (350,460)",
            "82 Update 0 (300,460)", "83 Update 0 (250,460)", "84 Update 0 (200,460)", "85 Update 0 (150,460)",
            "86 Up 0 (100,460)", "86 Swipe 0 (100,460) Left"};
    EXPECT_EQ(touches, expected);
    // The frame in which the key goes down counts towards the hold: 60 to 74 is 15 frames.
    ASSERT_EQ(keys.size(), 15u) << "the key is held for exactly 15 frames";
    EXPECT_EQ(keys.front(), "60 Right");
    EXPECT_EQ(keys.back(), "74 Right");
    EXPECT_TRUE(touch->Script()->Finished());
}

TEST_F(TouchScriptTest, ScalesReferencePointsToTheScreen)
{
    // The screen is twice the reference size, so (135, 240) becomes x = 270 and y = 1920 - 480 =
    // 1440. The finger number passes through unchanged.
    std::vector<std::string> lines = Play(R"([{"frame":2, "tap":[135,240], "finger":3}])", 4, {1080, 1920, 1});
    const std::vector<std::string> expected
        = {"2 Down 3 (270,1440)", "2 Update 3 (270,1440)", "3 Up 3 (270,1440)", "3 Tap 3 (270,1440)"};
    EXPECT_EQ(lines, expected);
    // Opposite corners show the flip: the reference's top-left is the screen's highest y, and its
    // bottom-right has y 0.
    EXPECT_EQ(TouchScript::ToScreenPoint({0, 0}, 540, 960), Vector2(0, 960));
    EXPECT_EQ(TouchScript::ToScreenPoint({540, 960}, 1080, 1920), Vector2(1080, 0));
}

TEST_F(TouchScriptTest, TimedActionsFireInTheFirstFrameThatReachesTheirTime)
{
    // Frames last 1/30 s, so 1.0 s falls on frame 30 and 1.5 s on frame 45. Here "up" carries a
    // point, where the sample uses true. Only the ends of the journal are checked, as the frames
    // between hold nothing but Updates.
    std::vector<std::string> lines = Play(R"([{"seconds":1.0, "down":[0,960]}, {"seconds":1.5, "up":[0,960]}])", 50);
    ASSERT_GE(lines.size(), 2u);
    EXPECT_EQ(lines.front(), "30 Down 0 (0,0)");
    EXPECT_EQ(lines.back(), "45 Up 0 (0,0)");
}

TEST_F(TouchScriptTest, AMoveSpreadOverFramesGoesEvenlyFromTheLastPoint)
{
    // 90 points over 3 frames is 30 a frame, and the first step is taken in frame 2 itself, so the
    // end is reached in frame 4. The finger is never lifted, so frame 5 repeats the last point.
    std::vector<std::string> lines
        = Play(R"([{"frame":1, "down":[0,960]}, {"frame":2, "move":[90,960], "frames":3}])", 5);
    const std::vector<std::string> expected = {"1 Down 0 (0,0)", "1 Update 0 (0,0)", "2 Update 0 (30,0)",
        "3 Update 0 (60,0)", "4 Update 0 (90,0)", "5 Update 0 (90,0)"};
    EXPECT_EQ(lines, expected);
}

TEST_F(TouchScriptTest, ADamagedScriptIsRefusedWithOneErrorNamingIt)
{
    struct Case {
        const char* what;
        const char* text;
    };
    // Each text has the one flaw its name tells. The numeric limits are probed one step outside:
    // 1000001 against a cap of 1000000, and 32768 and -32769 against the signed 16-bit range. The
    // misspelt "presure" matters as it stands, since an unknown field must be refused and not
    // skipped. A good entry before a bad one does not save the script: it is refused whole.
    const Case cases[] = {
        {"not JSON", R"([{"frame":1, "tap":[1,2]})"},
        {"not a list", R"({"frame":1, "tap":[1,2]})"},
        {"an entry that is no object", R"([3])"},
        {"no time", R"([{"tap":[1,2]}])"},
        {"two times", R"([{"frame":1, "seconds":2, "tap":[1,2]}])"},
        {"negative frame", R"([{"frame":-1, "tap":[1,2]}])"},
        {"fractional frame", R"([{"frame":1.5, "tap":[1,2]}])"},
        {"negative seconds", R"([{"seconds":-1, "tap":[1,2]}])"},
        {"no action", R"([{"frame":1}])"},
        {"two actions", R"([{"frame":1, "tap":[1,2], "down":[1,2]}])"},
        {"point with one number", R"([{"frame":1, "tap":[1]}])"},
        {"point of text", R"([{"frame":1, "down":["a","b"]}])"},
        {"up false", R"([{"frame":1, "up":false}])"},
        {"swipe with one point", R"([{"frame":1, "swipe":[[1,2]]}])"},
        {"unknown key", R"([{"frame":1, "key":"Sideways"}])"},
        {"key of a number", R"([{"frame":1, "key":7}])"},
        {"zero hold", R"([{"frame":1, "key":"Left", "hold":0}])"},
        {"hold on a tap", R"([{"frame":1, "tap":[1,2], "hold":3}])"},
        {"frames on a key", R"([{"frame":1, "key":"Left", "frames":3}])"},
        {"finger on a key", R"([{"frame":1, "key":"Left", "finger":1}])"},
        {"wheel of text", R"([{"frame":1, "wheel":"up"}])"},
        {"finger on a wheel", R"([{"frame":1, "wheel":1, "finger":1}])"},
        {"unknown field", R"([{"frame":1, "tap":[1,2], "presure":1}])"},
        {"a good entry then a bad one", R"([{"frame":1, "tap":[1,2]}, {"frame":2, "tap":[1]}])"},
        {"a frame beyond the cap", R"([{"frame":1000001, "tap":[1,2]}])"},
        {"a hold beyond the cap", R"([{"frame":1, "key":"Left", "hold":1000001}])"},
        {"unknown pad verb", R"([{"frame":1, "pad":"plug"}])"},
        {"pad of a bool", R"([{"frame":1, "pad":true}])"},
        {"unknown pad button", R"([{"frame":1, "button":"Z"}])"},
        {"pad button of a number", R"([{"frame":1, "button":0}])"},
        {"negative button hold", R"([{"frame":1, "button":"A", "hold":-1}])"},
        {"finger on a pad button", R"([{"frame":1, "button":"A", "finger":1}])"},
        {"frames on a stick", R"([{"frame":1, "stick":100, "frames":2}])"},
        {"a stick past the axis", R"([{"frame":1, "stick":32768}])"},
        {"a stick below the axis", R"([{"frame":1, "stick":-32769}])"},
        {"a stick of a fraction", R"([{"frame":1, "stick":0.5}])"},
        {"a stick and a button", R"([{"frame":1, "stick":0, "button":"A"}])"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new capture for each case, so the counts start from zero.
        Engine::LogCapture log;
        EXPECT_FALSE(TouchScript::Parse(c.text, "levels_swipe.json").has_value());
        EXPECT_EQ(log.Count(Engine::LogLevel::Error), 1u);
        // Counts lines of all levels, so a warning or note beside the error fails the case too.
        EXPECT_EQ(log.Lines().size(), 1u);
        EXPECT_TRUE(log.Contains(Engine::LogLevel::Error, "levels_swipe.json"));
    }
}

// Pad lines are read beside the others, and scripts without them have no pad actions.
TEST_F(TouchScriptTest, ReadsPadLines)
{
    // The two button lines differ in their hold: an explicit 0 is accepted and kept, although a
    // key refuses it, and a missing hold becomes 1.
    auto script = TouchScript::Parse(R"([
        {"frame":1, "pad":"connect"},
        {"frame":2, "stick":-32768},
        {"frame":3, "button":"DpadRight", "hold":0},
        {"seconds":0.5, "button":"Start"},
        {"frame":9, "pad":"disconnect"}
    ])",
        "pad");
    ASSERT_TRUE(script.has_value());
    using K = TouchScript::Action::Kind;
    const K kinds[] = {K::PadConnect, K::PadStick, K::PadButton, K::PadButton, K::PadDisconnect};
    ASSERT_EQ(script->ActionCount(), 5u);
    for (std::size_t i = 0; i < 5; ++i) EXPECT_EQ(script->Actions()[i].kind, kinds[i]) << i;
    // The lowest value the axis takes; one less is among the refused cases above.
    EXPECT_EQ(script->Actions()[1].stick, -32768);
    // The button is stored as an index into PAD_BUTTONS, so it is turned back into its name for
    // the comparison.
    EXPECT_EQ(TouchScript::PAD_BUTTONS[static_cast<std::size_t>(script->Actions()[2].button)], "DpadRight");
    EXPECT_EQ(script->Actions()[2].hold, 0);
    EXPECT_EQ(script->Actions()[3].hold, 1);
    EXPECT_TRUE(script->HasPadActions());
    EXPECT_FALSE(TouchScript::Parse(SAMPLE, "sample")->HasPadActions());
}

// The caps are named in the refusal, so whoever wrote the script knows what to change.
TEST_F(TouchScriptTest, AFrameBeyondItsCapOrAFileBeyondFourMebibytesIsRefusedNamingTheCap)
{
    Engine::LogCapture log;
    EXPECT_FALSE(TouchScript::Parse(R"([{"frame":1000001, "tap":[1,2]}])", "late.json").has_value());
    EXPECT_TRUE(log.Contains(Engine::LogLevel::Error, "1000000")) << log.Lines().back().message;
    // The cap itself is still allowed; the first refused frame is 1000001.
    EXPECT_TRUE(TouchScript::Parse(R"([{"frame":1000000, "tap":[1,2]}])", "last.json").has_value());

    log.Clear();
    // The two brackets bring the text to 4194306 bytes, two more than 4 MiB. It is well-formed
    // JSON, so only its size can be the reason for the refusal.
    std::string big = "[" + std::string(4 * 1024 * 1024, ' ') + "]";
    std::filesystem::path file = WriteFile("big_script.json", big);
    EXPECT_FALSE(TouchScript::Load(file).has_value());
    EXPECT_EQ(log.Count(Engine::LogLevel::Error), 1u);
    EXPECT_TRUE(log.Contains(Engine::LogLevel::Error, "4 MiB"));

    // An endless file is refused at the cap, not read to the end.
    log.Clear();
    // A device like this has no useful size to ask for beforehand, so the cap has to be applied to
    // the bytes as they are read.
    EXPECT_FALSE(TouchScript::Load("/dev/zero").has_value());
    EXPECT_TRUE(log.Contains(Engine::LogLevel::Error, "4 MiB"));
}

TEST_F(TouchScriptTest, AMissingOrDamagedFileLeavesTheRunWithoutAScript)
{
    Engine::LogCapture log;
    std::filesystem::path missing = std::filesystem::path(::testing::TempDir()) / "no_such_touch_script.json";
    // This overload takes a path and reports failure as false; the one used in Play takes a script
    // that is already parsed.
    EXPECT_FALSE(touch->InstallScript(missing));
    EXPECT_EQ(log.Count(Engine::LogLevel::Error), 1u);
    EXPECT_TRUE(log.Contains(missing.string()));

    log.Clear();
    std::filesystem::path damaged = WriteFile("damaged_script.json", "[{\"frame\":1, \"tap\":");
    EXPECT_FALSE(touch->InstallScript(damaged));
    EXPECT_EQ(log.Count(Engine::LogLevel::Error), 1u);
    EXPECT_TRUE(log.Contains(damaged.string()));
    EXPECT_EQ(touch->Script(), nullptr);
    // Running on after the failure must neither create fingers nor log again: a script that failed
    // to load is not tried anew each frame.
    RunFrames(3);
    EXPECT_TRUE(touch->Fingers().empty());
    EXPECT_EQ(log.Count(Engine::LogLevel::Error), 1u);
}

// The runtime's input, with the script named by --touch-script.
class InstalledInputTest : public ::testing::Test {
protected:
    // Covers a test that an ASSERT leaves early. After a complete run the test has already
    // uninstalled, so a second Uninstall has to be harmless.
    void TearDown() override { Engine::Input::Uninstall(); }

    static Engine::HarnessOptions Options(const std::filesystem::path& script)
    {
        Engine::HarnessOptions o;
        o.headless = true;
        // A fixed step ties script frames to Step calls and not to the wall clock.
        o.fixedDt = 1.0 / 30;
        static const SkyhopTest::TempFolder data("skyhop_input_runtime");
        o.dataDir = data.Path();
        o.touchScript = script;
        return o;
    }
};

TEST_F(InstalledInputTest, TheHarnessFlagPlaysTheScriptThroughTheRuntime)
{
    Engine::Log::SetEcho(false);
    std::filesystem::path file
        = WriteFile("runtime_script.json", R"([{"frame":3, "tap":[270,480]}, {"frame":5, "key":"Left"}])");
    // The script's path travels in the options, and Install takes it from the runtime, so the
    // runtime has to exist first.
    Engine::Runtime runtime(Options(file));
    Engine::Input::Install(runtime);
    ASSERT_TRUE(Engine::Touch::HasCurrent());
    ASSERT_NE(Engine::Touch::Current().Script(), nullptr);
    std::vector<std::string> seen;
    // The tap goes down in frame 3 and lifts in frame 4, which is when the handler runs. It runs
    // inside Step, before the frame counter has advanced, hence the + 1. The key is read after
    // Step, when the counter already includes the frame.
    auto sub = Engine::Touch::Current().OnFingerTap([&](const Engine::Finger& f) {
        seen.push_back(
            fmt::format("{} Tap ({},{})", runtime.GetWorld().FrameCount() + 1, f.screenPosition.x, f.screenPosition.y));
    });
    for (int i = 0; i < 6; ++i) {
        runtime.Step();
        if (Engine::Input::Current().KeyPressed(Key::Left))
            seen.push_back(fmt::format("{} Left", runtime.GetWorld().FrameCount()));
    }
    const std::vector<std::string> expected = {"4 Tap (270,480)", "5 Left"};
    EXPECT_EQ(seen, expected);
    Engine::Input::Uninstall();
    // Uninstalling Input takes the touch library with it. The tap subscription is still open at
    // this point and is ended only afterwards.
    EXPECT_FALSE(Engine::Input::HasCurrent());
    EXPECT_FALSE(Engine::Touch::HasCurrent());
    sub.Reset();
    Engine::Log::SetEcho(true);
}

TEST_F(InstalledInputTest, ADamagedScriptFileLogsOneErrorAndTheRunGoesOn)
{
    Engine::Log::SetEcho(false);
    std::filesystem::path file = WriteFile("runtime_damaged.json", R"([{"frame":3, "tap":[270]}])");
    // Has to exist before Install, which is where the script is loaded and the error logged.
    Engine::LogCapture log;
    Engine::Runtime runtime(Options(file));
    Engine::Input::Install(runtime);
    EXPECT_EQ(log.Count(Engine::LogLevel::Error), 1u);
    EXPECT_TRUE(log.Contains(Engine::LogLevel::Error, file.string()));
    EXPECT_EQ(Engine::Touch::Current().Script(), nullptr);
    // The run has to go on without a script: five steps give five frames and no fingers.
    for (int i = 0; i < 5; ++i) runtime.Step();
    EXPECT_EQ(runtime.GetWorld().FrameCount(), 5);
    EXPECT_TRUE(Engine::Touch::Current().Fingers().empty());
    Engine::Input::Uninstall();
    Engine::Log::SetEcho(true);
}

TEST_F(TouchScriptTest, AWheelActionTurnsTheWheelInItsFrame)
{
    // The wheel value lasts for a single frame: 0 in frame 1, -1.5 in frame 2 and 0 again in frame
    // 3, with no second action to reset it.
    auto script = TouchScript::Parse(R"([{"frame":2, "wheel":-1.5}])", "wheel");
    ASSERT_TRUE(script.has_value());
    touch->InstallScript(std::move(*script));
    RunFrames(1);
    EXPECT_EQ(input->MouseWheel(), 0.0f);
    RunFrames(1);
    EXPECT_EQ(input->MouseWheel(), -1.5f);
    RunFrames(1);
    EXPECT_EQ(input->MouseWheel(), 0.0f);
}
