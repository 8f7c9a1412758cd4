// The level checker on the thirty authored levels, and its own rules on tiny broken layouts.

#include "tools/level_check/hero_reach.h"
#include "tools/level_check/level_checker.h"
#include "tools/level_check/level_set.h"
#include "tools/level_check/level_table.h"

#include "core/settings/game_settings.h"
#include "core/settings/settings_reader.h"

#include "engine/log.h"
#include "engine/resources.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace {

using Json = nlohmann::ordered_json;
using namespace LevelCheck;

class LevelCheckTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Engine::Log::SetEcho(false);
        Engine::Resources::SetAssetsRoot(std::string(SKYHOP_SOURCE_DIR) + "/assets");
    }
};

std::string Describe(const LevelReport& report)
{
    std::string text;
    for (const Problem& p : report.problems) text += "  [" + p.rule + "] " + p.detail + "\n";
    return text;
}

// --- the jump model ---------------------------------------------------------------------------

TEST_F(LevelCheckTest, JumpModelFollowsBallisticFormulas)
{
    HeroReach reach;
    const float h = reach.jumpHeight, g = reach.gravity, s = reach.horizontalSpeed;
    struct Case {
        float rise, multiplier;
        float time;  // sqrt(2hm/g) + sqrt(2(hm - rise)/g)
    };
    const Case cases[] = {
        {0, 1, 2 * std::sqrt(2 * h / g)},
        {2, 1, std::sqrt(2 * h / g) + std::sqrt(2 * (h - 2) / g)},
        {h, 1, std::sqrt(2 * h / g)},
        {h + 1, 1, std::sqrt(2 * h / g)},  // above the top: the time to the top
        {5, 2, std::sqrt(4 * h / g) + std::sqrt(2 * (2 * h - 5) / g)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "rise " << c.rise << " multiplier " << c.multiplier);
        EXPECT_NEAR(reach.TimeToComeDownTo(c.rise, c.multiplier), c.time, 1e-5);
        EXPECT_NEAR(reach.SidewaysReach(c.rise, c.multiplier), reach.steeringShare * s * c.time, 1e-4);
    }
    EXPECT_NEAR(reach.TakeOffSpeed(1), std::sqrt(2 * g * h), 1e-4);
    // The take-off speed reaches exactly the jump height: v^2 / 2g = h.
    EXPECT_NEAR(reach.TakeOffSpeed(2) * reach.TakeOffSpeed(2) / (2 * g), 2 * h, 1e-3);
    EXPECT_FLOAT_EQ(reach.FairRise(1), h - reach.verticalMargin);
    EXPECT_NEAR(reach.bottomLine, 0.859375 * 5.0810546875 / 0.75, 1e-4);
    EXPECT_NEAR(reach.JetpackPeak(), reach.jetpackHeight + reach.jetpackSpeed * reach.jetpackSpeed / (2 * g), 1e-4);
}

// --- the authored levels ----------------------------------------------------------------------

TEST_F(LevelCheckTest, EveryAuthoredLevelPassesEveryCheck)
{
    LevelSet set = ReadLevelSet();
    EXPECT_TRUE(set.problems.empty());
    ASSERT_EQ(set.levels.size(), 30u);
    LevelChecker checker(ReachFor(set));
    std::vector<LevelReport> reports = CheckLevelSet(set, checker);
    for (const LevelReport& r : reports) EXPECT_TRUE(r.Passed()) << r.name << ":\n" << Describe(r);
    std::string table = FormatTable(reports);
    EXPECT_EQ(std::count(table.begin(), table.end(), '\n'), 31);  // the header and a row per level
}

TEST_F(LevelCheckTest, GameSettingsLoadEveryLevelWhole)
{
    Engine::LogCapture log;
    auto asset = Core::Settings::SettingsReader::LoadAsset(GAME_SETTINGS_ASSET);
    auto* settings = dynamic_cast<Core::Settings::GameSettings*>(asset.get());
    ASSERT_NE(settings, nullptr);
    ASSERT_EQ(settings->Levels.size(), 30u);
    LevelSet set = ReadLevelSet();
    for (std::size_t i = 0; i < set.levels.size(); ++i) {
        auto json = Engine::Resources::LoadJson(set.levels[i]);
        ASSERT_TRUE(json.has_value()) << set.levels[i];
        EXPECT_EQ(settings->Levels[i].LevelObjects.size(), (*json)["LevelObjects"].size()) << set.levels[i];
        EXPECT_EQ(settings->Levels[i].DefaultLevelStatus.Unlocked, i == 0) << set.levels[i];
    }
    EXPECT_EQ(log.Count(Engine::LogLevel::Error), 0u);
}

// What each level holds, by the kinds of things the player meets.
struct Contents {
    std::set<std::string> kinds;
    int surfaces = 0;
};

Contents ContentsOf(const SavedLevel& level)
{
    Contents c;
    for (const LevelObjectInfo& o : level.LevelObjects) {
        std::string kind(EnumName(o.Id));
        if (o.Id == LevelObjectId::EnemyNinja2) kind = o.Data && !o.Data->empty() ? "Hopper" : "Walker";
        c.kinds.insert(kind);
        if (o.Id == LevelObjectId::Platform || o.Id == LevelObjectId::PlatformBroken
            || o.Id == LevelObjectId::PlatformTrampoline)
            ++c.surfaces;
    }
    return c;
}

TEST_F(LevelCheckTest, LevelsTeachOneIdeaAtATimeAndGrowLonger)
{
    LevelSet set = ReadLevelSet();
    ASSERT_EQ(set.levels.size(), 30u);
    std::vector<Contents> levels;
    for (const std::string& path : set.levels) {
        auto level = SavedLevel::Load(path);
        ASSERT_TRUE(level.has_value()) << path;
        levels.push_back(ContentsOf(*level));
    }
    const std::set<std::string> basics = {"Platform", "RiceStar", "Finish"};
    EXPECT_EQ(levels[0].kinds, basics);  // bounce
    EXPECT_EQ(levels[1].kinds, basics);  // steer
    std::set<std::string> stomp = basics;
    stomp.insert("EnemyNinja1");
    EXPECT_EQ(levels[2].kinds, stomp);

    // Each new kind first appears in a level of its own, in this order.
    const std::vector<std::string> order = {"EnemyNinja1", "PlatformBroken", "PlatformTrampoline", "Walker", "Hopper",
        "BoosterBubble", "BoosterJetpack", "BoosterShuriken"};
    std::vector<int> first;
    for (const std::string& kind : order) {
        int at = -1;
        for (int i = 0; i < 30 && at < 0; ++i)
            if (levels[static_cast<std::size_t>(i)].kinds.count(kind)) at = i;
        EXPECT_GE(at, 0) << kind << " is used by no level";
        first.push_back(at);
    }
    for (std::size_t k = 1; k < first.size(); ++k) EXPECT_GT(first[k], first[k - 1]) << order[k];

    EXPECT_LE(levels.front().surfaces, 35);
    EXPECT_GE(levels.back().surfaces, 120);
    int longer = 0;
    for (std::size_t i = 1; i < levels.size(); ++i) longer += levels[i].surfaces > levels[i - 1].surfaces;
    EXPECT_GE(longer, 18);  // mostly growing, with a few breathers
}

TEST_F(LevelCheckTest, DifficultyRisesAndBreathes)
{
    LevelSet set = ReadLevelSet();
    std::vector<LevelReport> reports = CheckLevelSet(set, LevelChecker(ReachFor(set)));
    ASSERT_EQ(reports.size(), 30u);
    auto mean = [&](std::size_t from, std::size_t to) {
        float sum = 0;
        for (std::size_t i = from; i < to; ++i) sum += reports[i].difficulty;
        return sum / static_cast<float>(to - from);
    };
    // Each third is harder than the one before it, and the last level is the hardest of all.
    EXPECT_LT(mean(0, 10), mean(10, 20));
    EXPECT_LT(mean(10, 20), mean(20, 30));
    for (std::size_t i = 0; i + 1 < reports.size(); ++i) EXPECT_LE(reports[i].difficulty, reports.back().difficulty);
    // Breathers: the score falls back at least four times on the way.
    int drops = 0;
    for (std::size_t i = 1; i < reports.size(); ++i) drops += reports[i].difficulty < reports[i - 1].difficulty;
    EXPECT_GE(drops, 4);
    // Hard but fair: the hardest jump of the route is within a fair jump.
    for (const LevelReport& r : reports) EXPECT_LE(r.maxEffort, 1.0f) << r.name;
}

// --- the checker's own rules ------------------------------------------------------------------

Json Entry(const std::string& id, double x, double y, std::string data = "")
{
    return {{"Id", id}, {"Position", {{"x", x}, {"y", y}, {"z", 0}}},
        {"Rotation", {{"x", 0}, {"y", 0}, {"z", 0}, {"w", 1}}}, {"Data", std::move(data)}};
}

// A tiny fair layout: three platforms straight up, three stars beside them and the finish.
Json TinyLayout()
{
    Json objects = Json::array({Entry("Platform", 0, 2), Entry("Platform", 1, 4), Entry("Platform", 0, 6),
        Entry("RiceStar", 2, 3), Entry("RiceStar", -2, 5), Entry("RiceStar", 2, 7), Entry("Finish", 0, 8.5)});
    return {{"DefaultLevelStatus", {{"Unlocked", false}, {"Stars", 0}, {"Complete", false}}}, {"LevelObjects", objects}};
}

Json& Objects(Json& level) { return level["LevelObjects"]; }

// Replaces the entry at `index` (placed in TinyLayout's order).
void Replace(Json& level, std::size_t index, Json entry) { Objects(level)[index] = std::move(entry); }

TEST_F(LevelCheckTest, TinyFairLayoutPasses)
{
    LevelReport r = LevelChecker().CheckJson(TinyLayout(), "tiny");
    EXPECT_TRUE(r.Passed()) << Describe(r);
    EXPECT_EQ(r.platforms, 3);
    EXPECT_EQ(r.stars, 3);
    EXPECT_FLOAT_EQ(r.length, 8.5f);
    EXPECT_EQ(r.routeJumps, 4);  // ground, three platforms; the last jump reaches the finish
}

TEST_F(LevelCheckTest, BrokenLayoutsBreakExactlyTheirRule)
{
    const double NaN = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        const char* name;
        std::function<void(Json&)> damage;
        const char* rule;
    };
    const Case cases[] = {
        {"two finishes", [](Json& l) { Objects(l).push_back(Entry("Finish", 1, 8.6)); }, "finish"},
        {"no finish", [](Json& l) { Objects(l).erase(6); }, "finish"},
        {"an unreachable gap",
            [](Json& l) {
                Replace(l, 2, Entry("Platform", 0, 9));  // 5 above the ledge below
                Replace(l, 6, Entry("Finish", 0, 11));
            },
            "reach"},
        {"a star too high",
            [](Json& l) {
                Replace(l, 5, Entry("RiceStar", 0, 11.5));
                Replace(l, 6, Entry("Finish", 0, 12));
            },
            "reach"},
        {"overlapping platforms", [](Json& l) { Objects(l).push_back(Entry("Platform", 0.5, 2.1)); }, "overlap"},
        {"a star inside a platform", [](Json& l) { Replace(l, 4, Entry("RiceStar", 1.2, 4.1)); }, "overlap"},
        {"a walker's lane through a ledge", [](Json& l) { Objects(l).push_back(Entry("EnemyNinja2", -3, 4.5)); },
            "overlap"},
        {"an unknown id (number)",
            [](Json& l) {
                Json e = Entry("Platform", 0, 5);
                e["Id"] = 42;
                Objects(l).push_back(e);
            },
            "id"},
        {"an unknown id (name)", [](Json& l) { Objects(l).push_back(Entry("Cloud", 0, 5)); }, "id"},
        {"a NaN coordinate", [NaN](Json& l) { Objects(l).push_back(Entry("Platform", NaN, 5)); }, "coordinate"},
        {"an infinite coordinate",
            [](Json& l) { Objects(l).push_back(Entry("Platform", 0, std::numeric_limits<double>::infinity())); },
            "coordinate"},
        {"two stars", [](Json& l) { Objects(l).erase(5); }, "stars"},
        {"outside the playfield", [](Json& l) { Objects(l).push_back(Entry("Platform", 3.5, 4.5)); }, "width"},
        {"a hopper with one point",
            [](Json& l) { Objects(l).push_back(Entry("EnemyNinja2", -2.5, 7.65, R"({"Items":[{"x":-2.5,"y":7.65}]})")); },
            "data"},
        {"damaged jump points",
            [](Json& l) { Objects(l).push_back(Entry("EnemyNinja2", -2.5, 7.65, R"({"Items":[{"x":"left"}]})")); },
            "data"},
        {"data on a platform", [](Json& l) { Replace(l, 0, Entry("Platform", 0, 2, R"({"Items":[]})")); }, "data"},
        {"a star above the finish", [](Json& l) { Replace(l, 5, Entry("RiceStar", 0, 9.2)); }, "beyond"},
        {"a breaking ledge as the only step", [](Json& l) { Replace(l, 1, Entry("PlatformBroken", 1, 4)); }, "deadend"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Json level = TinyLayout();
        c.damage(level);
        LevelReport r = LevelChecker().CheckJson(level, c.name);
        EXPECT_TRUE(r.Has(c.rule)) << Describe(r);
        for (const Problem& p : r.problems) EXPECT_EQ(p.rule, c.rule) << p.detail;
    }
}

TEST_F(LevelCheckTest, AStandingEnemyIsTheWayUpWhenItsLedgeIsCovered)
{
    // The ledge at 4 is covered by its enemy, so the hero lands on the enemy and bounces off it:
    // the platform at 7.8 is 3.8 above the ledge's standing height (more than a fair 3.5) but
    // only 2.9 above the enemy's.
    Json level = TinyLayout();
    Replace(level, 1, Entry("Platform", 1.5, 4));
    Objects(level).push_back(Entry("EnemyNinja1", 1.5, 4.65));
    Replace(level, 2, Entry("Platform", 0.5, 7.8));
    Replace(level, 5, Entry("RiceStar", -2.5, 8.0));
    Replace(level, 6, Entry("Finish", 0, 10));
    LevelReport r = LevelChecker().CheckJson(level, "stomp");
    EXPECT_TRUE(r.Passed()) << Describe(r);
    EXPECT_EQ(r.standingEnemies, 1);

    // Without the enemy the same ledge is too low to reach the next one.
    Objects(level).erase(Objects(level).size() - 1);
    LevelReport without = LevelChecker().CheckJson(level, "no stomp");
    EXPECT_TRUE(without.Has("reach")) << Describe(without);
}

TEST_F(LevelCheckTest, AJetpackMustLeaveSomethingToLandOn)
{
    HeroReach reach;
    Json level = TinyLayout();
    // Picked up from the top ledge, so a hero that climbs past it is never stranded below it.
    Objects(level).push_back(Entry("BoosterJetpack", -2.5, 7.2));
    Replace(level, 6, Entry("Finish", 0, 80));  // far above: only the flight gets near it
    LevelReport r = LevelChecker(reach).CheckJson(level, "jetpack");
    EXPECT_TRUE(r.Has("reach")) << Describe(r);
    bool named = false;
    for (const Problem& p : r.problems) named = named || p.detail.find("nothing to land on") != std::string::npos;
    EXPECT_TRUE(named) << Describe(r);

    // A ledge at the top of the flight takes the hero, and the finish is one jump above it.
    float top = 7.2f + reach.JetpackPeak();
    Objects(level).push_back(Entry("Platform", 0, top - 2.0f));
    Replace(level, 6, Entry("Finish", 0, top + 1.0f));
    LevelReport landed = LevelChecker(reach).CheckJson(level, "jetpack landing");
    EXPECT_TRUE(landed.Passed()) << Describe(landed);
}

}  // namespace
