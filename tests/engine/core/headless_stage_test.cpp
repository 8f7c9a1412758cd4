// The headless stage itself: its two verbs run the frames their names say, and it puts back the
// engine's shared state whether a test changed it inside the stage or before it.

#include "fakes/headless_stage.h"

#include "engine/component.h"
#include "engine/game_object.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace {

// A stage built by hand, so a test can open and close several and look at what they leave.
class StageProbe : public TestFakes::HeadlessStage {
public:
    explicit StageProbe(TestFakes::StageOptions options = {})
        : HeadlessStage(std::move(options))
    {
    }
    // gtest leaves TestBody pure, so an empty one is needed before a test can declare a stage as a
    // plain local. gtest calls neither SetUp nor TearDown on such a local, so what these tests see
    // is tied to its construction and destruction.
    void TestBody() override { }
    using HeadlessStage::AdvanceSeconds;
    using HeadlessStage::dataDir;
    using HeadlessStage::RunFrames;
    using HeadlessStage::world;
};

struct Seen {
    double time;      // game time
    double length;    // the frame's length
    double realTime;  // the clock
};

// Notes the times and the length of every frame it sees.
class FrameLog : public Engine::Component {
public:
    // Keeps a reference, not a copy: the vector has to outlive the component.
    explicit FrameLog(std::vector<Seen>& frames)
        : _frames(frames)
    {
    }
    void Update() override
    {
        _frames.push_back(
            {Engine::Time::TimeAsDouble(), Engine::Time::DeltaTime(), Engine::Time::RealtimeSinceStartupAsDouble()});
    }

private:
    std::vector<Seen>& _frames;
};

// `frames` and `eachFrame` are what the log must show after `run`. With zero frames expected,
// `eachFrame` is not read.
struct VerbCase {
    const char* call;
    double frameStep;
    std::function<void(StageProbe&)> run;
    int frames;
    double eachFrame;
};

TEST(HeadlessStage, EachVerbRunsTheFramesItsNameSays)
{
    // AdvanceSeconds rounds up to whole steps: 0.05 s is 1.5 steps of 1/30 s, so 2 frames run and
    // the clock ends at 0.0667 s. 5.2 s is 156 steps on paper, so that case also fails if a
    // rounding error adds a 157th frame.
    const VerbCase cases[] = {
        {"RunFrames(1)", 1.0 / 30, [](StageProbe& s) { s.RunFrames(1); }, 1, 1.0 / 30},
        {"RunFrames(30)", 1.0 / 30, [](StageProbe& s) { s.RunFrames(30); }, 30, 1.0 / 30},
        {"RunFrames(4, 0.5)", 1.0 / 30, [](StageProbe& s) { s.RunFrames(4, 0.5); }, 4, 0.5},
        {"RunFrames(1, 2): one long frame", 1.0 / 30, [](StageProbe& s) { s.RunFrames(1, 2); }, 1, 2},
        {"AdvanceSeconds(1): whole frames of the step", 1.0 / 30, [](StageProbe& s) { s.AdvanceSeconds(1); }, 30,
            1.0 / 30},
        {"AdvanceSeconds(0.5)", 1.0 / 30, [](StageProbe& s) { s.AdvanceSeconds(0.5); }, 15, 1.0 / 30},
        {"AdvanceSeconds(0.05): covered, not cut short", 1.0 / 30, [](StageProbe& s) { s.AdvanceSeconds(0.05); }, 2,
            1.0 / 30},
        {"AdvanceSeconds(5.2)", 1.0 / 30, [](StageProbe& s) { s.AdvanceSeconds(5.2); }, 156, 1.0 / 30},
        {"AdvanceSeconds(0)", 1.0 / 30, [](StageProbe& s) { s.AdvanceSeconds(0); }, 0, 0},
        {"RunFrames(3) at 0.25 s", 0.25, [](StageProbe& s) { s.RunFrames(3); }, 3, 0.25},
        {"AdvanceSeconds(1) at 0.25 s", 0.25, [](StageProbe& s) { s.AdvanceSeconds(1); }, 4, 0.25},
    };
    for (const VerbCase& c : cases) {
        SCOPED_TRACE(c.call);
        // Declared before the stage, so it is destroyed after it even when the ASSERT below leaves
        // the test early.
        std::vector<Seen> frames;
        // A new stage for each case: the expected times below count from zero.
        StageProbe stage({.frameStep = c.frameStep});
        Engine::GameObject::Create("Log")->AddComponent<FrameLog>(frames);
        c.run(stage);
        ASSERT_EQ(static_cast<int>(frames.size()), c.frames);
        for (std::size_t i = 0; i < frames.size(); ++i) {
            // The times read in Update already include the current frame. RunFrames(4, 0.5) must
            // therefore log 0.5, 1, 1.5 and 2, on the game clock and the real one alike.
            const double end = c.eachFrame * static_cast<double>(i + 1);
            EXPECT_NEAR(frames[i].time, end, 1e-9) << "frame " << i;
            EXPECT_NEAR(frames[i].length, c.eachFrame, 1e-6) << "frame " << i;
            EXPECT_NEAR(frames[i].realTime, end, 1e-9) << "frame " << i;
        }
        stage.world->Clear();  // the log goes before `frames`
    }
}

// With this option the real clock reads 0, 1/30, 2/30 over three frames while game time reads
// 1/30, 2/30, 3/30, so the real clock stays one step behind.
TEST(HeadlessStage, AFirstFrameAtTimeZeroMovesTheClockFromTheSecond)
{
    std::vector<Seen> frames;
    {
        StageProbe stage({.firstFrameAtTimeZero = true});
        Engine::GameObject::Create("Log")->AddComponent<FrameLog>(frames);
        stage.RunFrames(3);
        stage.world->Clear();
    }
    ASSERT_EQ(frames.size(), 3u);
    EXPECT_DOUBLE_EQ(frames[0].realTime, 0);
    EXPECT_NEAR(frames[1].realTime, 1.0 / 30, 1e-9);
    EXPECT_NEAR(frames[2].realTime, 2.0 / 30, 1e-9);
    EXPECT_NEAR(frames[2].time, 3.0 / 30, 1e-9) << "game time still counts every frame";
}

// One piece of engine-wide state. `change` gives it a value that `asDefault` must then deny, and
// both are called with and without a stage alive, so neither may depend on one.
struct SharedState {
    const char* name;
    std::function<void()> change;
    std::function<bool()> asDefault;
};

TEST(HeadlessStage, PutsBackTheEngineStateATestChangedBeforeOrInsideIt)
{
    const SharedState states[] = {
        {"time scale", [] { Engine::Time::SetTimeScale(0.5f); }, [] { return Engine::Time::TimeScale() == 1; }},
        {"templates", [] { Engine::Templates::Register("Probe", [](Engine::GameObject*) { return nullptr; }); },
            [] { return !Engine::Templates::Has("Probe"); }},
        {"screen size",
            [] {
                // Only the width is checked afterwards: a width other than 123 counts as put back.
                Engine::Screen::SetSizeOverride(Engine::Vector2{123, 456});
            },
            [] { return Engine::Screen::Width() != 123; }},
        {"simulated notch", [] { Engine::Screen::SetSimulatedNotch(true); },
            [] { return !Engine::Screen::SimulatesNotch(); }},
        {"language", [] { Engine::DeviceInfo::SetLanguageOverride("de"); },
            [] { return !Engine::DeviceInfo::HasLanguageOverride(); }},
        {"text scale", [] { Engine::Label::SetTextScale(1.5f); }, [] { return Engine::Label::TextScale() == 1; }},
        {"particle density", [] { Engine::ParticleSystem::SetDensity(0.25f); },
            [] { return Engine::ParticleSystem::Density() == 1; }},
        {"opened URLs",
            [] {
                Engine::UrlOpener::SetHeadless(true);  // kept, never opened
                Engine::UrlOpener::Open("https://127.0.0.1/");
            },
            [] { return Engine::UrlOpener::Opened().empty(); }},
    };
    for (const SharedState& s : states) {
        SCOPED_TRACE(s.name);
        // Changed while no stage is open, so opening the stage has to clear it. The second change,
        // inside the block, has to be undone when the stage closes.
        s.change();
        {
            StageProbe stage;
            EXPECT_TRUE(s.asDefault()) << "left from before the stage";
            s.change();
        }
        // The stage is gone by now. A state that passes here is also at its default when the next
        // case starts.
        EXPECT_TRUE(s.asDefault()) << "left by the test inside the stage";
    }
}

TEST(HeadlessStage, ItsDataFolderIsRemovedAndTheFoldersBeforeArePutBack)
{
    // Read before the stage opens, because the test compares with whatever was set then and not
    // with a fixed default.
    const std::filesystem::path dataBefore = Engine::DataFolder::Path();
    const std::filesystem::path assetsBefore = Engine::Resources::AssetsRoot();
    std::filesystem::path folder;
    {
        StageProbe stage({.dataFolderPrefix = "skyhop_stage", .sourceAssets = true});
        // Copied out, since the path is checked again after the stage and its member are gone.
        folder = stage.dataDir;
        EXPECT_EQ(Engine::DataFolder::Path(), folder);
        EXPECT_TRUE(std::filesystem::is_directory(folder));
        // The macro must expand to a string literal, because it is joined to "/assets" at compile
        // time.
        EXPECT_EQ(Engine::Resources::AssetsRoot(), std::filesystem::path(SKYHOP_SOURCE_DIR "/assets"));
        // The folder is no longer empty, so removing it has to take its contents too. The
        // temporary stream closes at the end of this statement, before the stage does.
        std::ofstream(folder / "written.txt") << "a test's file";
    }
    EXPECT_FALSE(std::filesystem::exists(folder));
    EXPECT_EQ(Engine::DataFolder::Path(), dataBefore);
    EXPECT_EQ(Engine::Resources::AssetsRoot(), assetsBefore);
}

}  // namespace
