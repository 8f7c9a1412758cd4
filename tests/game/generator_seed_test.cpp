/*
 * Checks the course generator statistically and for repeatability, using real seeded draws instead
 * of scripted ones. A generator is run with no hero until its course is 400 rows high, and the
 * placed objects are reduced to ids and positions. One test compares such courses object by
 * object; the other groups a course by row and checks each row's limits before comparing the
 * totals with the expected shares.
 */
#include "generator_world.h"

#include <map>

namespace {

// Tally of one row, where plain, trampolines and broken add up to platforms.
struct Row {
    int platforms = 0;
    int plain = 0;
    int trampolines = 0;
    int broken = 0;
    int enemies = 0;
    std::vector<float> platformXs;
    std::vector<float> enemyXs;
};

class GeneratorSeed : public GeneratorWorld {
protected:
    static constexpr int ROWS = 400;

    std::vector<Placed> Course(std::uint64_t seed)
    {
        Engine::GameObject* object = Engine::GameObject::Create("LevelGenerator");
        // The object stays inactive until the seed is set, because waking it lays out the first
        // rows and they must already use that seed.
        object->SetActive(false);
        auto* generator = object->AddComponent<LevelGenerator>();
        generator->SetReferences(database.get(), nullptr);
        generator->SetSeed(seed);
        object->SetActive(true);
        // Passing the top row as the hero's height always triggers growth, twenty rows a call: 20
        // to 400 takes 19 calls. ROWS has to stay a multiple of 20, or the course overshoots it
        // and the row count check fails.
        for (int i = 0; generator->GeneratedLevel() < ROWS; ++i) generator->Generate(generator->GeneratedLevel());
        std::vector<Placed> placed = Describe(generator->LevelObjects());
        generator->ClearLevel();
        Engine::GameObject::Destroy(object);
        RunFrames(1);
        return placed;
    }

    static std::map<int, Row> Rows(const std::vector<Placed>& placed)
    {
        std::map<int, Row> rows;
        for (const Placed& p : placed) {
            const bool platform = p.id == LevelObjectId::Platform || p.id == LevelObjectId::PlatformBroken
                || p.id == LevelObjectId::PlatformTrampoline;
            // Enemies stand on their row or two units below it.
            float onRow = p.position.y / GAP;
            // An enemy two units down is 0.83 of a row off, so the two heights can't be confused.
            // In row 10 it stands at 22: 22 / 2.4 = 9.17 is not whole, and (22 + 2) / 2.4 gives
            // 10.
            if (!platform && std::fabs(onRow - std::round(onRow)) > 0.01f) onRow = (p.position.y + 2) / GAP;
            Row& row = rows[static_cast<int>(std::lround(onRow))];
            if (platform) {
                ++row.platforms;
                row.platformXs.push_back(p.position.x);
                row.plain += p.id == LevelObjectId::Platform;
                row.trampolines += p.id == LevelObjectId::PlatformTrampoline;
                row.broken += p.id == LevelObjectId::PlatformBroken;
            } else {
                ++row.enemies;
                row.enemyXs.push_back(p.position.x);
            }
        }
        return rows;
    }
};

TEST_F(GeneratorSeed, TheSameSeedLaysOutTheSameCourseAndAnotherSeedAnother)
{
    const std::vector<Placed> a = Course(42);
    const std::vector<Placed> b = Course(42);
    const std::vector<Placed> c = Course(43);
    ASSERT_EQ(a.size(), b.size());
    for (std::size_t i = 0; i < a.size(); ++i) {
        EXPECT_EQ(a[i].id, b[i].id) << i;
        EXPECT_EQ(a[i].position.x, b[i].position.x) << i;
        EXPECT_EQ(a[i].position.y, b[i].position.y) << i;
    }
    bool differs = a.size() != c.size();
    for (std::size_t i = 0; !differs && i < a.size(); ++i)
        differs = a[i].id != c[i].id || a[i].position.x != c[i].position.x;
    EXPECT_TRUE(differs);
}

TEST_F(GeneratorSeed, EveryRowKeepsTheRulesAndTheDrawsHaveTheirShares)
{
    const std::map<int, Row> rows = Rows(Course(7));
    // With the first and last keys below, this proves there are no gaps, since a row without
    // objects gets no entry.
    ASSERT_EQ(rows.size(), static_cast<std::size_t>(ROWS));
    EXPECT_EQ(rows.begin()->first, 1) << "row 0 is never generated";
    EXPECT_EQ(rows.rbegin()->first, ROWS);

    double evenCells = 0, oddCells = 0;
    int trampolines = 0, broken = 0, platforms = 0, enemies = 0, enemyRowsPossible = 0;
    for (const auto& [index, row] : rows) {
        const float cell = LEVEL_WIDTH / 5;
        const int width = index % 2 ? 4 : 5;
        EXPECT_GE(row.platforms, 1) << "row " << index;
        EXPECT_LE(row.platforms, width) << "row " << index;
        EXPECT_GE(row.plain, 1) << "row " << index << " has a plain platform";
        EXPECT_LE(row.trampolines, 1) << "row " << index;
        EXPECT_LE(row.enemies, 1) << "row " << index;
        if (row.platforms < 2) {
            EXPECT_EQ(row.enemies, 0) << "row " << index;
        }
        for (float x : row.platformXs) {
            // Undoes the placement to recover the cell number: in an odd row x = 2.4 gives 1.5 -
            // 0.5 + 2 = 3, the last of four cells.
            const float slot = x / cell - (index % 2 ? 0.5f : 0.0f) + 2;
            EXPECT_NEAR(slot, std::round(slot), 1e-4) << "row " << index << " x " << x;
            EXPECT_GE(std::lround(slot), 0);
            EXPECT_LT(std::lround(slot), width);
        }
        for (float x : row.enemyXs)
            EXPECT_NE(std::find(row.platformXs.begin(), row.platformXs.end(), x), row.platformXs.end())
                << "row " << index << ": an enemy stands over a platform";
        (index % 2 ? oddCells : evenCells) += row.platforms;
        trampolines += row.trampolines;
        broken += row.broken;
        platforms += row.platforms;
        enemies += row.enemies;
        enemyRowsPossible += row.platforms >= 2;
    }
    // Expected cells per row: 0.4 per cell, plus the drawn cell of an empty row.
    EXPECT_NEAR(evenCells / (ROWS / 2.0), 5 * 0.4 + std::pow(0.6, 5), 0.2);
    // 0.6^4 is the chance that all four cells stay empty, so about 1.73 platforms are expected
    // here and 2.08 in an even row.
    EXPECT_NEAR(oddCells / (ROWS / 2.0), 4 * 0.4 + std::pow(0.6, 4), 0.2);
    // Kind draws: about 5 % trampolines and 20 % broken among the platforms that are free to draw.
    EXPECT_GT(trampolines, 0);
    // The divisor includes platforms forced to be plain, such as a lone one, so the tolerance must
    // absorb more than chance.
    EXPECT_NEAR(static_cast<double>(broken) / platforms, 0.2, 0.07);
    EXPECT_NEAR(static_cast<double>(trampolines) / platforms, 0.05, 0.03);
    EXPECT_GT(enemies, 0);
    EXPECT_LT(enemies, enemyRowsPossible / 4);
}

}  // namespace
