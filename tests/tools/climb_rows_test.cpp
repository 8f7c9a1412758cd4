// The climb's rows: the difficulty table the climb reads (its first entry the generator's own
// chances, bad entries left out with an error), and over ten thousand generated rows at rising
// difficulty every row keeps a plain platform within the hero's reach of one in the row below,
// the reach being the level checker's, from the hero's template.

#include "../game/generator_world.h"

#include "game/climb_controller.h"
#include "game/climb_difficulty.h"
#include "tools/level_check/hero_reach.h"

#include "engine/resources.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <vector>

namespace {

bool IsPlatformRow(LevelObjectId id)
{
    return id == LevelObjectId::Platform || id == LevelObjectId::PlatformBroken
        || id == LevelObjectId::PlatformTrampoline;
}

class ClimbRows : public GeneratorWorld {
protected:
    void SetUp() override
    {
        Engine::Resources::SetAssetsRoot(std::string(SKYHOP_SOURCE_DIR) + "/assets");
        GeneratorWorld::SetUp();
    }
};

TEST_F(ClimbRows, TheDifficultyTableStartsAtTheGeneratorsChancesAndLeavesOutBadEntries)
{
    const ClimbDifficulty shipped = ClimbDifficulty::Load();
    ASSERT_GE(shipped.Entries().size(), 2u);
    const LevelGenerator::Chances ground = shipped.At(0);
    EXPECT_FLOAT_EQ(ground.occupancy, 0.4f);
    EXPECT_FLOAT_EQ(ground.trampoline, 0.95f);
    EXPECT_FLOAT_EQ(ground.broken, 0.75f);
    EXPECT_FLOAT_EQ(ground.enemy, 0.97f);
    // Higher up: fewer occupied cells, more broken platforms and enemies.
    const LevelGenerator::Chances high = shipped.At(shipped.Entries().back().height);
    EXPECT_LT(high.occupancy, ground.occupancy);
    EXPECT_LT(high.broken, ground.broken);
    EXPECT_LT(high.enemy, ground.enemy);

    const ClimbDifficulty two = ClimbDifficulty::Parse(
        R"({"entries":[{"height":0,"occupancy":0.4,"broken":0.8},{"height":100,"occupancy":0.2,"broken":0.6}]})", "two");
    EXPECT_FLOAT_EQ(two.At(50).occupancy, 0.3f) << "linear between entries";
    EXPECT_FLOAT_EQ(two.At(50).broken, 0.7f);
    EXPECT_FLOAT_EQ(two.At(500).occupancy, 0.2f) << "the last entry holds above it";
    EXPECT_FLOAT_EQ(two.At(-5).occupancy, 0.4f);

    struct Case {
        const char* text;
        std::size_t kept;
    };
    const Case cases[] = {
        {R"({"entries":[{"height":0},{"height":0,"occupancy":0.3}]})", 1},  // not higher
        {R"({"entries":[{"height":0,"occupancy":0}]})", 0},                 // nowhere to stand
        {R"({"entries":[{"height":0,"enemy":1.5},{"height":10}]})", 1},     // not a chance
        {R"({"entries":[{"height":0,"broken":-0.1}]})", 0},
        {R"({"entries":"many"})", 0},  // not a list
        {"not json", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        Engine::LogCapture log;
        const ClimbDifficulty parsed = ClimbDifficulty::Parse(c.text, "bad");
        EXPECT_EQ(parsed.Entries().size(), c.kept);
        EXPECT_TRUE(log.Contains("[ClimbDifficulty] bad")) << "a clear error names the table";
        const LevelGenerator::Chances chances = parsed.At(1000);
        EXPECT_GT(chances.occupancy, 0) << "a usable table whatever was left out";
    }
}

TEST_F(ClimbRows, EveryRowOfTenThousandKeepsAPlainPlatformWithinTheHerosReach)
{
    const LevelCheck::HeroReach hero = LevelCheck::HeroReach::FromGame();
    const float reach = hero.SidewaysReach(GAP, 1);
    ASSERT_GT(reach, 0);
    ASSERT_LE(GAP, hero.FairRise(1)) << "every row is within a fair jump's rise";

    // The climb's own reach, from the hero it plays with, is the level checker's.
    Engine::GameObject* heroObject = Engine::Templates::Instantiate("Player");
    ASSERT_NE(heroObject, nullptr);
    ASSERT_NE(heroObject->GetComponent<Player>(), nullptr);
    EXPECT_NEAR(ClimbController::SidewaysReach(*heroObject->GetComponent<Player>(), GAP), reach, 1e-3f);

    // Rows at rising difficulty, the hardest entry's chances from the first row on, and then a
    // reach narrower than the playfield so the rule has work to do.
    const ClimbDifficulty difficulty = ClimbDifficulty::Load();
    const float hardest = difficulty.Entries().back().height;
    struct Run {
        const char* name;
        LevelGenerator::ChancesSource chances;
        float reach;
    };
    const Run runs[] = {
        {"rising", [&](float height) { return difficulty.At(height * hardest / (10000 * GAP)); }, reach},
        {"hardest", [&](float) { return difficulty.At(hardest); }, reach},
        {"narrow", [&](float) { return difficulty.At(hardest); }, LEVEL_WIDTH / 5 * 1.5f},
    };
    for (const Run& run : runs) {
        SCOPED_TRACE(run.name);
        Engine::GameObject* object = Engine::GameObject::Create("LevelGenerator");
        object->SetActive(false);
        auto* generator = object->AddComponent<LevelGenerator>();
        generator->SetReferences(database.get(), nullptr);
        generator->SetSeed(2024);
        generator->SetChances(run.chances);
        generator->SetReach(run.reach);
        object->SetActive(true);

        std::vector<float> below{0.0f};  // the hero's start
        int rows = 0, lastRow = 0, broken = 0;
        while (rows < 10000) {
            std::map<int, std::vector<float>> plain;
            for (const Placed& p : Describe(generator->LevelObjects())) {
                const int row = static_cast<int>(std::lround(p.position.y / GAP));
                if (p.id == LevelObjectId::Platform) plain[row].push_back(p.position.x);
                if (p.id == LevelObjectId::PlatformBroken) ++broken;
                if (IsPlatformRow(p.id)) plain.try_emplace(row);
            }
            for (const auto& [row, xs] : plain) {
                ASSERT_EQ(row, lastRow + 1) << "rows follow one another";
                bool reachable = false;
                for (float x : xs)
                    for (float from : below) reachable = reachable || std::fabs(x - from) <= run.reach + 1e-4f;
                ASSERT_TRUE(reachable) << "row " << row << " has no plain platform within " << run.reach
                                       << " of the row below";
                below = xs;
                lastRow = row;
                ++rows;
            }
            generator->ClearLevel();
            generator->Generate(generator->GeneratedLevel());
            RunFrames(1);
        }
        EXPECT_GT(broken, 0);
        Engine::GameObject::Destroy(object);
        RunFrames(1);
    }
}

}  // namespace
