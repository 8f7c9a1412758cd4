// Frame times over a run: nearest-rank percentiles of the frames drawn, every frame counted
// apart, the recent drawn frames kept for a graph, and the flag that logs them at the end.

#include "engine/frame_stats.h"
#include "engine/harness_options.h"

#include <gtest/gtest.h>

using Engine::FrameStats;

namespace {

class FrameStatsTest : public ::testing::Test {
protected:
    void SetUp() override { FrameStats::Reset(); }
    void TearDown() override { FrameStats::Reset(); }
    static void Frame(double ms, bool drawn)
    {
        if (drawn) FrameStats::MarkDrawn();
        FrameStats::EndFrame(ms);
    }
};

TEST_F(FrameStatsTest, PercentilesOfDrawnFramesOnly)
{
    // 1..100 ms drawn, and slow frames that were not drawn in between.
    for (int ms = 100; ms >= 1; --ms) {
        Frame(ms, true);
        Frame(500, false);
    }
    FrameStats::Summary drawn = FrameStats::Drawn();
    EXPECT_EQ(drawn.frames, 100u);
    EXPECT_DOUBLE_EQ(drawn.p50, 50);
    EXPECT_DOUBLE_EQ(drawn.p99, 99);
    EXPECT_DOUBLE_EQ(drawn.max, 100);
    EXPECT_EQ(FrameStats::All().frames, 200u);
    EXPECT_DOUBLE_EQ(FrameStats::All().max, 500);
    EXPECT_EQ(FrameStats::DrawnLine(), "drawn 100 frames: p50 50.00 ms, p99 99.00 ms, max 100.00 ms");
}

TEST_F(FrameStatsTest, RecentKeepsTheLastDrawnFramesInOrder)
{
    EXPECT_EQ(FrameStats::DrawnLine(), "no frames drawn");
    for (std::size_t i = 0; i < FrameStats::RECENT + 10; ++i) Frame(static_cast<double>(i), true);
    std::vector<float> recent = FrameStats::Recent();
    ASSERT_EQ(recent.size(), FrameStats::RECENT);
    EXPECT_EQ(recent.front(), 10.0f);
    EXPECT_EQ(recent.back(), static_cast<float>(FrameStats::RECENT + 9));
}

TEST_F(FrameStatsTest, ASectionCountsTheDrawnFramesSinceItsMark)
{
    Frame(90, true);  // start-up
    FrameStats::MarkSection();
    for (int ms : {3, 1, 2}) Frame(ms, true);
    FrameStats::Summary level = FrameStats::DrawnInSection();
    EXPECT_EQ(level.frames, 3u);
    EXPECT_DOUBLE_EQ(level.p50, 2);
    EXPECT_DOUBLE_EQ(level.max, 3);
    EXPECT_DOUBLE_EQ(FrameStats::Drawn().max, 90);
}

TEST(FrameStatsFlag, StatsIsAFlagOfItsOwn)
{
    auto with = Engine::HarnessFlags::Parse({"--headless", "--stats"});
    ASSERT_TRUE(with.options);
    EXPECT_TRUE(with.options->stats);
    auto without = Engine::HarnessFlags::Parse({"--headless"});
    ASSERT_TRUE(without.options);
    EXPECT_FALSE(without.options->stats);
}

}  // namespace
