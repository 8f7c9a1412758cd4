// What a replay gives the runtime: each frame's recorded step and the clock's recorded start, so
// a windowed run's varying steps come back frame for frame; and the seed a run drew is the one
// its options then report.

#include "engine/runtime.h"
#include "engine/time.h"

#include "fakes/temp_folder.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

TEST(RuntimeReplay, FramesTakeTheirRecordedStepsFromTheRecordedStart)
{
    SkyhopTest::TempFolder folder("skyhop_runtime_replay");
    Engine::HarnessOptions options;
    options.headless = true;
    options.dataDir = folder.Path();
    options.hasStartTime = true;
    options.startUtcMs = 1'700'000'000'000;
    options.localOffsetSeconds = 3600;
    options.frameSteps = {0.05, 0.02, 0.1, 0.04};
    std::vector<double> steps;
    std::vector<std::int64_t> utc;
    {
        Engine::Runtime runtime(options);
        for (int i = 0; i < 6; ++i) {
            runtime.Step();
            steps.push_back(runtime.FrameStep());
            utc.push_back(Engine::Time::UtcNowMilliseconds());
        }
        EXPECT_EQ(Engine::Time::LocalOffsetSeconds(Engine::Time::UtcNowMilliseconds()), 3600);
    }
    // The recorded steps, then the fixed step once the list has run out.
    EXPECT_EQ(steps, (std::vector<double>{0.05, 0.02, 0.1, 0.04, 1.0 / 30, 1.0 / 30}));
    // The clock starts at the recorded time and moves by each step after the first frame.
    EXPECT_EQ(utc[0], 1'700'000'000'000);
    EXPECT_EQ(utc[1], 1'700'000'000'020);
    EXPECT_EQ(utc[3], 1'700'000'000'160);
}

TEST(RuntimeReplay, TheSeedARunDrewIsTheOneItsOptionsReport)
{
    SkyhopTest::TempFolder folder("skyhop_runtime_seed");
    Engine::HarnessOptions options;
    options.headless = true;
    options.dataDir = folder.Path();
    options.seed = 77;
    options.hasSeed = true;
    {
        Engine::Runtime runtime(options);
        EXPECT_EQ(runtime.GetOptions().seed, 77u);
    }
    options.hasSeed = false;
    Engine::Runtime runtime(options);
    EXPECT_EQ(runtime.GetOptions().seed, 0u) << "headless without --seed draws 0";
}

}  // namespace
