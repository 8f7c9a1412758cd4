// The ghost of a level's best run: its path read from a best-run file, where it is between the
// 10 Hz samples, waiting at the start until the hero sets off, and gone once its run has ended.

#include "game/ghost.h"
#include "game/replay_network.h"
#include "game/run_recorder.h"

#include "engine/fake_network_provider.h"
#include "engine/world.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

namespace {

using Engine::Vector2;

GhostPath ThreePoints()
{
    GhostPath path;
    path.points = {{0, 0}, {1, 2}, {3, 2}};
    return path;
}

TEST(GhostPath, FollowsTheSamplesAndInterpolatesBetweenThem)
{
    GhostPath path = ThreePoints();
    struct Case {
        double seconds;
        Vector2 expected;
    };
    const Case cases[] = {
        {0.0, {0, 0}},       // the first sample
        {0.05, {0.5f, 1}},   // halfway to the second
        {0.1, {1, 2}},       // the second sample
        {0.175, {2.5f, 2}},  // three quarters of the way to the third
        {0.2, {3, 2}},       // the last sample
        {5.0, {3, 2}},       // held at the end
        {-1.0, {0, 0}},      // and at the start
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.seconds);
        auto at = path.At(c.seconds);
        ASSERT_TRUE(at.has_value());
        EXPECT_NEAR(at->x, c.expected.x, 1e-4f);
        EXPECT_NEAR(at->y, c.expected.y, 1e-4f);
    }
    EXPECT_NEAR(path.Duration(), 0.2, 1e-9);
    EXPECT_FALSE(GhostPath{}.At(0).has_value());
}

TEST(GhostPath, ReadsBackWhatItWritesAndRefusesADamagedPath)
{
    std::string error;
    auto read = GhostPath::FromJson(ThreePoints().ToJson(), error);
    ASSERT_TRUE(read.has_value()) << error;
    EXPECT_EQ(read->points, ThreePoints().points);

    const char* damaged[] = {R"({"x": 1})", R"([])", R"([[1, 2], [3]])", R"([[1, "a"]])", R"([[1e9, 0]])", R"([5])"};
    for (const char* text : damaged) {
        SCOPED_TRACE(text);
        error.clear();
        EXPECT_FALSE(GhostPath::FromJson(nlohmann::json::parse(text), error).has_value());
        EXPECT_FALSE(error.empty());
    }
}

// Before the hero sets off the ghost stands at the path's start; from then on it runs the path
// on the game clock, and once the path is run it is gone.
TEST(Ghost, WaitsForTheHeroThenRunsThePathAndEnds)
{
    Ghost ghost(ThreePoints(), 1.2f);
    EXPECT_FALSE(ghost.HasStarted());
    EXPECT_EQ(ghost.PositionAt(40.0), Vector2(0, 0));
    ghost.Start(10.0);
    EXPECT_EQ(ghost.PositionAt(10.0), Vector2(0, 0));
    auto half = ghost.PositionAt(10.05);
    ASSERT_TRUE(half.has_value());
    EXPECT_NEAR(half->x, 0.5f, 1e-4f);
    EXPECT_EQ(ghost.PositionAt(10.2), Vector2(3, 2));
    EXPECT_FALSE(ghost.PositionAt(10.3).has_value());
}

// The network record a replay answers from reads back as it was written.
TEST(NetworkRecord, ReadsBackWhatItWritesAndRefusesADamagedRecord)
{
    Replays::NetworkRecord record;
    record.reachability = {{0, Engine::NetworkReachability::ReachableViaLocalAreaNetwork},
        {40, Engine::NetworkReachability::NotReachable}};
    auto answered = std::make_shared<Replays::NetworkRecord::Ping>();
    answered->frame = 3, answered->done = 5, answered->timeMs = 12;
    auto failed = std::make_shared<Replays::NetworkRecord::Ping>();
    failed->frame = 50, failed->failed = 80;
    record.pings = {answered, failed};

    std::string error;
    auto read = Replays::NetworkRecord::FromJson(record.ToJson(), error);
    ASSERT_TRUE(read.has_value()) << error;
    EXPECT_EQ(read->ToJson(), record.ToJson());

    for (const char* text : {R"({"pings": []})", R"({"reachability": [[0, "Sideways"]], "pings": []})",
             R"({"reachability": [], "pings": [{"done": 3}]})"}) {
        SCOPED_TRACE(text);
        EXPECT_FALSE(Replays::NetworkRecord::FromJson(nlohmann::json::parse(text), error).has_value());
    }
}

}  // namespace

namespace {

using Engine::NetworkReachability;

// What the game was told by the network, frame by frame: a ping polled each frame until it
// answers or fails, and the reachability asked each frame.
std::vector<std::string> Poll(Engine::INetworkProvider& network, Engine::World& world, int frames)
{
    std::vector<std::string> seen;
    std::shared_ptr<Engine::PingOperation> ping;
    for (int i = 0; i < frames; ++i) {
        if (i % 5 == 0) ping = network.StartPing("127.0.0.1");
        const char* reachability = Engine::NetworkReachabilityName(network.Reachability());
        bool done = ping->IsDone();
        bool failed = ping->HasFailed();
        seen.push_back(fmt::format("{} {} {} {} {}", world.FrameCount(), reachability, done, failed, ping->TimeMs()));
        world.RunFrame(1.0 / 30);
    }
    return seen;
}

// A replay's network tells the game what the recorded run's was told, in the same frames, and
// nothing of the machine's own.
TEST(ReplayNetwork, AnswersAsTheRecordedNetworkDid)
{
    Engine::World world;
    auto fake = std::make_unique<Engine::FakeNetworkProvider>();
    Engine::FakeNetworkProvider& machine = *fake;
    auto record = std::make_shared<Replays::NetworkRecord>();
    Replays::RecordingNetwork recording(std::move(fake), record);
    machine.AnswerPingsAfter(2, 7);
    std::vector<std::string> told = Poll(recording, world, 10);
    machine.SetReachability(NetworkReachability::NotReachable);
    machine.FailPingsAfter(1);
    for (const std::string& line : Poll(recording, world, 10)) told.push_back(line);
    ASSERT_EQ(record->pings.size(), 4u);
    ASSERT_EQ(record->reachability.size(), 2u);

    Engine::World replayWorld;
    std::string error;
    auto read = Replays::NetworkRecord::FromJson(record->ToJson(), error);
    ASSERT_TRUE(read.has_value()) << error;
    Replays::ReplayNetwork replay(std::move(*read));
    std::vector<std::string> replayed = Poll(replay, replayWorld, 20);
    EXPECT_EQ(replayed, told);
}

}  // namespace

namespace {

// The best run of a level: more stars first, then the shorter time.
TEST(BestRun, MoreStarsThenTheShorterTimeWin)
{
    auto run = [](int stars, double seconds) {
        Replays::RunEnd end;
        end.stars = stars;
        end.seconds = seconds;
        return end;
    };
    struct Case {
        const char* what;
        Replays::RunEnd candidate, best;
        bool better;
    };
    const Case cases[] = {
        {"more stars, slower", run(3, 40), run(2, 20), true},
        {"fewer stars, faster", run(1, 10), run(2, 20), false},
        {"same stars, faster", run(2, 19.5), run(2, 20), true},
        {"same stars, slower", run(2, 21), run(2, 20), false},
        {"the same run", run(2, 20), run(2, 20), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(Replays::IsBetterRun(c.candidate, c.best), c.better);
    }
}

}  // namespace
