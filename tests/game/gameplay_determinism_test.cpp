// The same seed and the same inputs give the same hero path; the templates' tuning files and
// the catalogue.

#include "fakes/temp_folder.h"
#include "gameplay_test_world.h"

#include "game/gameplay_fixture.h"
#include "game/level_object.h"
#include "game/player.h"
#include "game/template_tuning.h"

#include "engine/box_collider2d.h"
#include "engine/game_object.h"
#include "engine/resources.h"

#include <filesystem>
#include <fstream>

namespace {

// Plays the course and returns the hero's position after each frame. The frames come through step
// because RunFrames is a protected member of the test class, which a free function cannot call.
std::vector<Engine::Vector2> RunCourse(GameplayWorld& test, Engine::World& world, std::function<void(int)> step)
{
    (void)test;
    (void)world;
    std::vector<Engine::Vector2> path;
    auto* fixture = Engine::GameObject::Create("GameplayFixture")->AddComponent<GameplayFixture>();
    // Stops when the course is finished or after 480 frames, which is 16 s, so a course that hangs
    // still ends.
    for (int frame = 0; frame < 30 * 16 && !fixture->Finished(); ++frame) {
        step(1);
        path.push_back(fixture->Rig().player->GetTransform().Position());
    }
    return path;
}

class Determinism : public GameplayWorld { };

TEST_F(Determinism, SameSeedSameHeroPath)
{
    Engine::Random::Seed(42);
    std::vector<Engine::Vector2> first = RunCourse(*this, *world, [this](int n) { RunFrames(n); });
    // A fresh world, application and clock, the same seed.
    TearDown();
    SetUp();
    // SetUp seeds the generator with 7, so 42 has to be set again after it, or the second run
    // would draw other numbers than the first.
    Engine::Random::Seed(42);
    std::vector<Engine::Vector2> second = RunCourse(*this, *world, [this](int n) { RunFrames(n); });
    // Keeps the comparison from passing on two empty or very short paths.
    ASSERT_GT(first.size(), 300u);
    ASSERT_EQ(first.size(), second.size());
    // Positions are compared exactly, without a tolerance, and the first difference stops the test
    // and names its frame.
    for (std::size_t i = 0; i < first.size(); ++i) ASSERT_EQ(first[i], second[i]) << "frame " << i;
}

TEST_F(GameplayWorld, EveryKindHasItsTemplate)
{
    // Relies on the kinds being numbered from 0 without gaps and on BoosterShuriken being the
    // last; a kind added after it would not be visited.
    for (int i = 0; i <= static_cast<int>(LevelObjectId::BoosterShuriken); ++i) {
        auto id = static_cast<LevelObjectId>(i);
        Engine::GameObject* object = Engine::Templates::Instantiate(TemplateNameOf(id));
        ASSERT_NE(object, nullptr) << TemplateNameOf(id);
        ASSERT_NE(object->GetComponent<LevelObject>(), nullptr);
        EXPECT_EQ(object->GetComponent<LevelObject>()->Id(), id);
    }
    // Checked before the unknown name is tried, so whatever that lookup logs does not count
    // against the real templates.
    for (const auto& line : log->Lines()) EXPECT_NE(line.level, Engine::LogLevel::Error) << line.message;
    EXPECT_EQ(Engine::Templates::Instantiate("NoSuchTemplate"), nullptr) << "a lookup failure";
}

TEST_F(GameplayWorld, DamagedTuningFileLogsOnceAndKeepsDefaults)
{
    std::filesystem::path dir = SkyhopTest::UniqueTempPath("skyhop_gameplay_tuning");
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir / "templates");
    // The text breaks off inside the array and cannot be parsed. The next file is valid JSON, but
    // has a string where a size belongs.
    std::ofstream(dir / "templates" / "Platform.json") << "{\"colliderSize\": [1.9, ";
    std::ofstream(dir / "templates" / "PlatformBroken.json") << "{\"colliderSize\": \"wide\"}";
    Engine::Resources::SetAssetsRoot(dir);
    // Tuning that was already read is kept between builds, so it has to be dropped for the files
    // in the new folder to be read.
    ForgetGameplayTuning();
    log->Clear();
    Engine::GameObject* a = Engine::Templates::Instantiate("Platform");
    Engine::Templates::Instantiate("Platform");
    Engine::GameObject* b = Engine::Templates::Instantiate("PlatformBroken");
    Engine::Templates::Instantiate("PlatformTrampoline");  // missing file
    // The assets root is shared state. It goes back before the folder is deleted and before the
    // checks.
    Engine::Resources::SetAssetsRoot(SKYHOP_SOURCE_DIR "/assets");
    std::filesystem::remove_all(dir);

    EXPECT_EQ(log->Count("templates/Platform.json"), 1u) << "one line for the damaged file";
    EXPECT_EQ(log->Count("templates/PlatformBroken.json"), 1u) << "one line for the bad value";
    EXPECT_EQ(log->Count("templates/PlatformTrampoline.json"), 1u) << "one line for the missing file";
    // The height of 0.3 stands in neither file, so it can only come from the template's default.
    EXPECT_EQ(a->GetComponent<Engine::BoxCollider2D>()->size(), (Engine::Vector2{1.9f, 0.3f}));
    EXPECT_EQ(b->GetComponent<Engine::BoxCollider2D>()->size(), (Engine::Vector2{1.9f, 0.3f}));
}

// Numbers a field cannot hold (a float beyond its range, or an
// integer beyond 32 bits) keep the template's default with one line naming the file and field.
TEST(TemplateTuningNumbers, RefusesWhatTheFieldCannotHold)
{
    struct Case {
        const char* json;
        char reader;  // f: Float, v: Vector, i: Int
    };
    // 1e300 fits a double but not a float, whose largest value is about 3.4028e38, so -3.5e38 is
    // out as well. The integers lie beyond the 32-bit limit of 2147483647.
    const Case cases[] = {
        {R"({"field": 1e300})", 'f'},
        {R"({"field": -3.5e38})", 'f'},
        {R"({"field": [1e300, 0.3]})", 'v'},
        {R"({"field": {"x": 1.9, "y": 1e39}})", 'v'},
        {R"({"field": 10000000000})", 'i'},
        {R"({"field": -10000000000})", 'i'},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.json);
        Engine::LogCapture log;
        TemplateTuning tuning(nlohmann::ordered_json::parse(c.json), "templates/Case.json");
        if (c.reader == 'f') {
            EXPECT_EQ(tuning.Float("field", -2.1f), -2.1f);
        } else if (c.reader == 'v') {
            // One component out of range refuses the whole vector: the valid 0.3 or 1.9 beside it
            // is not combined with a default.
            EXPECT_EQ(tuning.Vector("field", {1.9f, 0.3f}), (Engine::Vector2{1.9f, 0.3f}));
        } else {
            EXPECT_EQ(tuning.Int("field", 7), 7);
        }
        EXPECT_EQ(log.Count(Engine::LogLevel::Error), 1u);
        EXPECT_EQ(log.Count("templates/Case.json: field \"field\""), 1u);
    }
    {
        // A template is built many times from one file: its refused key is said once.
        Engine::LogCapture log;
        TemplateTuning tuning(
            nlohmann::ordered_json::parse(R"({"field": "wide", "ease": "Wobbly"})"), "templates/T.json");
        // Three builds read both fields, six reads in all, yet two errors are logged, because the
        // tuning object remembers which fields it has refused.
        for (int build = 0; build < 3; ++build) {
            EXPECT_EQ(tuning.Float("field", 2), 2);
            EXPECT_EQ(tuning.EaseCurve("ease", Engine::Ease::OutSine), Engine::Ease::OutSine);
        }
        EXPECT_EQ(log.Count(Engine::LogLevel::Error), 2u);
        EXPECT_EQ(log.Count("templates/T.json: field \"field\""), 1u);
        EXPECT_EQ(log.Count("templates/T.json: field \"ease\""), 1u);
    }
    // Values just inside the limits must pass unchanged: 3.4e38 is slightly below the largest
    // float, and 2147483647 is the largest 32-bit integer.
    TemplateTuning fine(nlohmann::ordered_json::parse(R"({"a": 3.4e38, "b": [-1e6, 1e6], "c": 2147483647})"), "t");
    EXPECT_EQ(fine.Float("a", 0), 3.4e38f);
    EXPECT_EQ(fine.Vector("b", {}), (Engine::Vector2{-1e6f, 1e6f}));
    EXPECT_EQ(fine.Int("c", 0), 2147483647);
}

}  // namespace
