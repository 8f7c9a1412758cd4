#include "generator_world.h"

#include "game/moving_enemy.h"

#include <algorithm>
#include <map>
#include <set>

namespace {

constexpr float CELL = GeneratorWorld::LEVEL_WIDTH / 5;

bool IsPlatform(LevelObjectId id)
{
    return id == LevelObjectId::Platform || id == LevelObjectId::PlatformBroken
        || id == LevelObjectId::PlatformTrampoline;
}

class GeneratorRows : public GeneratorWorld {
protected:
    // The objects made after the first twenty rows.
    std::vector<Placed> After(LevelGenerator& generator, std::size_t firstRowsObjects)
    {
        std::vector<Placed> all = Describe(generator.LevelObjects());
        return {all.begin() + static_cast<std::ptrdiff_t>(firstRowsObjects), all.end()};
    }
};

TEST_F(GeneratorRows, TheFirstTwentyRowsAreLaidOutOnCreation)
{
    ScriptedDraws draws;
    LevelGenerator* generator = MakeGenerator(draws.Source());
    EXPECT_EQ(generator->GeneratedLevel(), 20);
    const std::vector<Placed> placed = Describe(generator->LevelObjects());
    ASSERT_EQ(placed.size(), 20u) << "one middle platform per row with these draws";
    for (int r = 1; r <= 20; ++r) {
        const Placed& p = placed[static_cast<std::size_t>(r - 1)];
        EXPECT_EQ(p.id, LevelObjectId::Platform);
        EXPECT_FLOAT_EQ(p.position.y, GAP * static_cast<float>(r)) << "row " << r;
        // Cell 2: the centre in an even row, half a cell right of it in an odd row.
        EXPECT_FLOAT_EQ(p.position.x, r % 2 ? 0.5f * CELL : 0.0f) << "row " << r;
    }
    // Per row: the cells' draws, the one-cell draw, the kind draw; no enemy draw for one platform.
    EXPECT_EQ(*draws.taken, 10 * (4 + 1 + 1) + 10 * (5 + 1 + 1));
}

TEST_F(GeneratorRows, TheFirstDrawDecidesTheHighestCellAndAnEmptyRowGetsOneDrawnCell)
{
    ScriptedDraws draws;
    LevelGenerator* generator = MakeGenerator(draws.Source());
    struct MaskCase {
        int width;
        std::vector<float> values;
        std::int32_t mask;
    };
    const MaskCase cases[] = {
        {5, {0.1f, 0.5f, 0.5f, 0.5f, 0.3f}, 0b10001},
        {5, {0.4f, 0.4f, 0.41f, 0.9f, 0.0f}, 0b11001},  // 0.4 itself is occupied
        {4, {0.9f, 0.2f, 0.9f, 0.9f}, 0b0100},
        {5, {0.9f, 0.9f, 0.9f, 0.9f, 0.9f, 0.5f}, 0b00100},  // empty: cell trunc(0.5 × 5) = 2
        {5, {0.9f, 0.9f, 0.9f, 0.9f, 0.9f, 0.0f}, 0b00001},
        {4, {0.9f, 0.9f, 0.9f, 0.9f, 1.0f}, 0b1000},  // a draw of 1 still names a cell
        {5, {0.0f, 0.0f, 0.0f, 0.0f, 0.0f}, 0b11111},
    };
    for (const MaskCase& c : cases) {
        draws.values->assign(c.values.begin(), c.values.end());
        EXPECT_EQ(generator->GetLevelMask(c.width), c.mask) << "width " << c.width;
        EXPECT_TRUE(draws.values->empty()) << "every scripted draw is used";
    }
}

TEST_F(GeneratorRows, AFullEvenRowGetsOneTrampolineThenBrokenPlatformsAndItsLastCellPlain)
{
    ScriptedDraws draws;
    LevelGenerator* generator = MakeGenerator(draws.Source());
    const std::size_t first = generator->LevelObjects().size();
    // Row 21 (odd): default draws. Row 22 (even): every cell occupied, every kind draw 0.99, no enemy.
    draws.Add({0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f});
    draws.Add({0.1f, 0.1f, 0.1f, 0.1f, 0.1f});
    for (int c = 0; c < 5; ++c) draws.Add({0.99f, 0.5f});
    generator->GenerateLevel(2);
    EXPECT_TRUE(draws.values->empty());
    EXPECT_EQ(generator->GeneratedLevel(), 20) << "GenerateLevel leaves the count to its callers";

    const std::vector<Placed> placed = After(*generator, first);
    ASSERT_EQ(placed.size(), 6u);
    EXPECT_EQ(placed[0].id, LevelObjectId::Platform);
    EXPECT_FLOAT_EQ(placed[0].position.y, 21 * GAP);
    const LevelObjectId kinds[] = {LevelObjectId::PlatformTrampoline, LevelObjectId::PlatformBroken,
        LevelObjectId::PlatformBroken, LevelObjectId::PlatformBroken, LevelObjectId::Platform};
    for (int c = 0; c < 5; ++c) {
        const Placed& p = placed[static_cast<std::size_t>(c) + 1];
        EXPECT_EQ(p.id, kinds[c]) << "cell " << c;
        EXPECT_FLOAT_EQ(p.position.x, CELL * static_cast<float>(c - 2)) << "cell " << c;
        EXPECT_FLOAT_EQ(p.position.y, 22 * GAP);
    }
}

TEST_F(GeneratorRows, ALoneCellIsPlainWhateverItDraws)
{
    ScriptedDraws draws;
    LevelGenerator* generator = MakeGenerator(draws.Source());
    const std::size_t first = generator->LevelObjects().size();
    // Row 21 (odd, four cells): only cell 3 occupied, kind draw 0.99.
    draws.Add({0.1f, 0.9f, 0.9f, 0.9f, 0.99f});
    generator->GenerateLevel(1);
    const std::vector<Placed> placed = After(*generator, first);
    ASSERT_EQ(placed.size(), 1u);
    EXPECT_EQ(placed[0].id, LevelObjectId::Platform);
    EXPECT_FLOAT_EQ(placed[0].position.x, CELL * 1.5f);
    EXPECT_EQ(*draws.taken, 130 + 5) << "one platform: no enemy draw";
}

TEST_F(GeneratorRows, EnemiesStandOnTheirCellOrTwoUnitsBelowAndComeOncePerRow)
{
    struct EnemyCase {
        float s;
        float t;
        float dy;
        LevelObjectId kind;
    };
    const EnemyCase cases[] = {
        {0.6f, 0.6f, -2, LevelObjectId::EnemyNinja1},
        {0.4f, 0.6f, 0, LevelObjectId::EnemyNinja1},
        {0.6f, 0.4f, -2, LevelObjectId::EnemyNinja2},
        {0.5f, 0.5f, 0, LevelObjectId::EnemyNinja2},
    };
    ScriptedDraws draws;
    LevelGenerator* generator = MakeGenerator(draws.Source());
    for (const EnemyCase& c : cases) {
        const std::size_t before = generator->LevelObjects().size();
        const int row = generator->GeneratedLevel() + 1;
        // A row with cells 0 and 1 (odd rows: drawn from the highest cell down, so the last two).
        const int width = row % 2 ? 4 : 5;
        for (int i = 0; i < width - 2; ++i) draws.Add({0.9f});
        draws.Add({0.1f, 0.1f});
        // Cell 0: plain, no enemy (a failed 3 % draw). Cell 1: plain, enemy.
        draws.Add({0.5f, 0.97f, 0.5f, 0.98f, c.s, c.t});
        generator->GenerateLevel(1);
        ASSERT_TRUE(draws.values->empty());
        const std::vector<Placed> placed = After(*generator, before);
        ASSERT_EQ(placed.size(), 3u);
        const float x = CELL * (1 - 2) + (row % 2 ? CELL * 0.5f : 0);
        EXPECT_EQ(placed[2].id, c.kind);
        EXPECT_FLOAT_EQ(placed[2].position.x, x) << "above its platform's cell centre";
        EXPECT_FLOAT_EQ(placed[2].position.y, GAP * static_cast<float>(row) + c.dy);
        // Advance the generator's row count as its callers do.
        generator->Generate(generator->GeneratedLevel());
        generator->ClearLevel();
    }
}

TEST_F(GeneratorRows, OnlyOneEnemyPerRowAndNoneInRowsOfOnePlatform)
{
    ScriptedDraws draws;
    LevelGenerator* generator = MakeGenerator(draws.Source());
    const std::size_t first = generator->LevelObjects().size();
    // Row 22 (even), all five cells, every enemy draw succeeds: the first cell's enemy is the only one.
    draws.Add({0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f});  // row 21: default
    draws.Add({0.1f, 0.1f, 0.1f, 0.1f, 0.1f});
    draws.Add({0.1f, 0.99f, 0.9f, 0.9f});           // cell 0: plain, enemy high, Ninja1
    for (int c = 1; c < 5; ++c) draws.Add({0.1f});  // the others draw only their kind
    generator->GenerateLevel(2);
    EXPECT_TRUE(draws.values->empty());
    const std::vector<Placed> placed = After(*generator, first);
    int enemies = 0;
    for (const Placed& p : placed) enemies += IsPlatform(p.id) ? 0 : 1;
    EXPECT_EQ(enemies, 1);
    EXPECT_EQ(placed.size(), 1u + 5u + 1u);
}

TEST_F(GeneratorRows, TheBestHeightCountsAsTheNearestRowWithHalvesToEven)
{
    struct RowCase {
        float maxHeight;
        float gap;
        int row;
    };
    const RowCase cases[] = {
        {10.5f * 2.0f, 2.0f, 10},
        {11.5f * 2.0f, 2.0f, 12},
        {10.49f * 2.0f, 2.0f, 10},
        {10.51f * 2.0f, 2.0f, 11},
        {10.5f * 2.4f, 2.4f, 10},
        {11.5f * 2.4f, 2.4f, 12},
        {0, 2.4f, 0},
        {1.1f, 2.4f, 0},
        {1.3f, 2.4f, 1},
        {-3.0f, 2.0f, -2},
        {5, 0, 0},
    };
    for (const RowCase& c : cases)
        EXPECT_EQ(LevelGenerator::RowOf(c.maxHeight, c.gap), c.row) << c.maxHeight << " / " << c.gap;
}

TEST_F(GeneratorRows, TheCourseGrowsTwentyRowsWhenTheHeroComesWithinTenOfTheTop)
{
    ScriptedDraws draws;
    LevelGenerator* generator = MakeGenerator(draws.Source());
    generator->Generate(10);
    EXPECT_EQ(generator->GeneratedLevel(), 20) << "row 10 is still ten rows away";
    EXPECT_EQ(generator->LevelObjects().size(), 20u);
    generator->Generate(11);
    EXPECT_EQ(generator->GeneratedLevel(), 40);
    const std::vector<Placed> placed = Describe(generator->LevelObjects());
    ASSERT_EQ(placed.size(), 40u);
    EXPECT_FLOAT_EQ(placed[20].position.y, 21 * GAP);
    EXPECT_FLOAT_EQ(placed.back().position.y, 40 * GAP);
    generator->Generate(30);
    EXPECT_EQ(generator->GeneratedLevel(), 40);
    generator->Generate(31);
    EXPECT_EQ(generator->GeneratedLevel(), 60);
}

TEST_F(GeneratorRows, TheHerosBestHeightDrivesGenerationAndRowsBelowTheCameraGo)
{
    EndlessCourse* course = Engine::GameObject::Create("EndlessCourse")->AddComponent<EndlessCourse>();
    course->seed = 5;
    RunFrames(1);
    ASSERT_NE(course->Generator(), nullptr);
    LevelGenerator& generator = *course->Generator();
    Player& hero = *course->GetPlayer();
    EXPECT_EQ(generator.GeneratedLevel(), 20);
    EXPECT_EQ(generator.PlayerMaxHeight(), 0);

    // Carry the hero up, one row a frame (it is held while it waits for its first touch).
    for (int row = 1; row <= 11; ++row) {
        hero.GetTransform().SetPosition({0, GAP * static_cast<float>(row)});
        RunFrames(1);
        EXPECT_EQ(generator.PlayerMaxHeight(), row);
        EXPECT_EQ(generator.GeneratedLevel(), row < 11 ? 20 : 40) << "row " << row;
    }
    RunFrames(1);
    const float bottom = course->GetCamera()->Camera()->ViewportToWorldPoint({0, 0}).y;
    ASSERT_GT(bottom, GAP * 2) << "the camera followed the hero up";
    hero.GetTransform().SetPosition({0, GAP * 12});
    RunFrames(2);
    const std::vector<Engine::GameObject*> left = generator.LevelObjects();
    ASSERT_FALSE(left.empty());
    const float newBottom = course->GetCamera()->Camera()->ViewportToWorldPoint({0, 0}).y;
    EXPECT_GE(left.front()->GetTransform().Position().y, bottom) << "the rows below the view were removed";
    // Nothing lower than the head remains (enemies may stand two units below their row).
    for (Engine::GameObject* object : left) EXPECT_GE(object->GetTransform().Position().y, bottom - 2.01f);
    EXPECT_LT(bottom, newBottom + 0.01f);
}

TEST_F(GeneratorRows, EveryGeneratedWalkerWalksAtItsPaceFromWhenItIsMade)
{
    EndlessCourse* course = Engine::GameObject::Create("EndlessCourse")->AddComponent<EndlessCourse>();
    course->seed = 5;
    RunFrames(1);
    ASSERT_NE(course->Generator(), nullptr);
    LevelGenerator& generator = *course->Generator();
    Player& hero = *course->GetPlayer();
    // Carry the hero up a row a frame, far beyond the first twenty rows (an enemy comes about
    // once in thirty platforms, a walker half as often), and watch every walker from one frame
    // to the next: at 3 units a second it goes a tenth of a unit, less when it turns at a wall.
    std::map<std::uint64_t, Engine::Vector2> last;
    int late = 0;
    for (int row = 1; row <= 291; ++row) {
        hero.GetTransform().SetPosition({0, GAP * static_cast<float>(row)});
        RunFrames(1);
        ASSERT_EQ(course->Generator(), &generator) << "the course restarted";
        std::map<std::uint64_t, Engine::Vector2> now;
        for (Engine::GameObject* object : generator.LevelObjects()) {
            if (!object->GetComponent<MovingEnemy>()) continue;
            const Engine::Vector2 at = object->GetTransform().Position();
            const std::uint64_t id = (std::uint64_t{object->Id().index} << 32) | object->Id().generation;
            now[id] = at;
            auto seen = last.find(id);
            if (seen == last.end()) {
                late += at.y > 20 * GAP + 0.01f ? 1 : 0;
                continue;
            }
            SCOPED_TRACE(testing::Message() << "walker at (" << at.x << ", " << at.y << ")");
            const float moved = std::fabs(at.x - seen->second.x);
            EXPECT_GT(moved, 0.01f) << "it stands still";
            EXPECT_LE(moved, 0.1f + 1e-3f) << "it walks faster than its pace";
        }
        last = std::move(now);
    }
    EXPECT_GE(late, 3) << "walkers made after the first twenty rows";
}

}  // namespace
