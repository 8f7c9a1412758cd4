/*
 * Checks the data a level is built from, from JSON text to the ids of the placed objects.
 * SavedLevel reads and writes a layout, LevelObjectsDatabase maps each id to a template name, and
 * LevelObject passes its custom data to a container on the same game object. Bad input is mostly
 * expected to cost one log line and the entry concerned, so many checks count captured log lines.
 * Templates and the log echo are set through static calls, which is why the fixture clears the
 * templates after each test.
 */
#include "core/data/jump_points.h"
#include "core/data/level_objects_database.h"
#include "core/data/saved_level.h"
#include "game/i_custom_data_container.h"
#include "game/level_object.h"

#include "engine/game_object.h"
#include "engine/json_record.h"
#include "engine/log.h"
#include "engine/templates.h"
#include "engine/transform.h"
#include "engine/world.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>

namespace {

class LevelData : public ::testing::Test {
protected:
    // Several tests provoke errors on purpose; they are read from the capture instead of filling
    // the test output.
    void SetUp() override { Engine::Log::SetEcho(false); }
    void TearDown() override
    {
        // The world goes first, so its objects are gone before the templates they may have been
        // made from are cleared.
        world.reset();
        Engine::Templates::Clear();
    }
    std::unique_ptr<Engine::World> world = std::make_unique<Engine::World>();
    Engine::LogCapture log;
};

// The smallest possible container: it hands back the stored string unchanged, so a test sees
// exactly what LevelObject passed on. The initial value lets a test tell "left alone" from
// "overwritten with nothing".
class Jumper final : public Engine::Component, public ICustomDataContainer {
public:
    std::string CustomData() const override { return _data; }
    void SetCustomData(const std::string& data) override { _data = data; }
    std::string _data = "{\"Items\":[]}";
};

TEST_F(LevelData, CatalogueKeepsTheFirstTemplateOfEachIdAndLogsEachDuplicate)
{
    LevelObjectsDatabase database;
    // Six names share three ids. Platform is repeated once and PlatformBroken twice, which gives
    // the one and two log lines expected below, and the first name listed wins.
    database.LevelObjects = {"plain", "broken", "plain2", "star", "broken2", "broken3"};
    std::map<std::string, LevelObjectId> ids = {{"plain", LevelObjectId::Platform},
        {"broken", LevelObjectId::PlatformBroken}, {"plain2", LevelObjectId::Platform}, {"star", LevelObjectId::RiceStar},
        {"broken2", LevelObjectId::PlatformBroken}, {"broken3", LevelObjectId::PlatformBroken}};
    database.ReadTemplateId = [&](const std::string& name) -> std::optional<LevelObjectId> { return ids.at(name); };
    database.Validate();
    EXPECT_EQ(database.LevelObjectsDictionary.size(), 3u);
    EXPECT_EQ(database.GetLevelObject(LevelObjectId::Platform), "plain");
    EXPECT_EQ(database.GetLevelObject(LevelObjectId::PlatformBroken), "broken");
    EXPECT_EQ(log.Count("Level Object with id PlatformBroken already exists in Level Objects Database."), 2u);
    EXPECT_EQ(log.Count("Level Object with id Platform already exists in Level Objects Database."), 1u);
    // An id without a template throws rather than returning an empty name.
    EXPECT_THROW(database.GetLevelObject(LevelObjectId::Finish), std::out_of_range);
}

TEST_F(LevelData, CatalogueReadsIdsFromTheTemplatesThemselves)
{
    Engine::Templates::Register("Star", [](Engine::GameObject* parent) {
        Engine::GameObject* o = Engine::GameObject::Create("Star", parent);
        o->AddComponent<LevelObject>(LevelObjectId::RiceStar, 0.5f);
        return o;
    });
    LevelObjectsDatabase database;
    database.ReadTemplateId = &LevelObject::KindOfTemplate;
    // Validate is not called here, so the lookup itself must make sure the ids have been read. The
    // unregistered name logs one line and does not keep Star from being found.
    database.LevelObjects = {"Star", "Unknown"};
    EXPECT_EQ(database.GetLevelObject(LevelObjectId::RiceStar), "Star");
    EXPECT_EQ(log.Count("Unknown"), 1u);
}

TEST_F(LevelData, LevelObjectDataGoesThroughItsContainer)
{
    Engine::GameObject* platform = Engine::GameObject::Create("Platform");
    auto* plain = platform->AddComponent<LevelObject>(LevelObjectId::Platform, 0.0f);
    EXPECT_FALSE(plain->Data().has_value());
    // With no container on the object there is nowhere to keep the data, so the value is dropped
    // without an error.
    plain->SetData(std::string("{}"));
    EXPECT_FALSE(plain->Data().has_value());

    Engine::GameObject* enemy = Engine::GameObject::Create("Enemy");
    auto* hopper = enemy->AddComponent<LevelObject>(LevelObjectId::EnemyNinja2, 1.0f);
    // Added after the LevelObject, so the container cannot be looked up once at creation and must
    // be found later.
    enemy->AddComponent<Jumper>();
    hopper->SetData(std::nullopt);
    EXPECT_EQ(hopper->Data(), std::optional<std::string>("{\"Items\":[]}")) << "an absent value keeps the points";
    hopper->SetData(std::string("{\"Items\":[{\"x\":1,\"y\":2}]}"));
    EXPECT_EQ(hopper->Data(), std::optional<std::string>("{\"Items\":[{\"x\":1,\"y\":2}]}"));
}

TEST_F(LevelData, DisappearPositionIsOffsetAlongUp)
{
    Engine::GameObject* o = Engine::GameObject::Create("P");
    o->GetTransform().SetPosition({1, 20});
    auto* lo = o->AddComponent<LevelObject>(LevelObjectId::Platform, -0.5f);
    // The offset is signed: 20 + (-0.5) = 19.5, and x stays the same for an object that is not
    // rotated.
    EXPECT_EQ(lo->DisappearPosition(), (Engine::Vector2{1, 19.5f}));
}

TEST_F(LevelData, BadEntriesAreSkippedWithOneLineNamingLevelAndEntry)
{
    // Entries are counted from 0. Entries 0, 2 and 7 are kept: a numeric id is accepted as well as
    // a name (3 becomes EnemyNinja1), and an empty Data string is not an error. 1e300 is a valid
    // JSON number but too large for a float, so it counts as not finite. Entry 6 also lacks a
    // position, yet only its id is reported.
    auto json = nlohmann::ordered_json::parse(R"({
        "DefaultLevelStatus": {"Unlocked": true, "Stars": 2, "Complete": false},
        "LevelObjects": [
            {"Id": "Platform", "Position": {"x": 0, "y": 1, "z": 0}},
            {"Id": "Teleporter", "Position": {"x": 0, "y": 2, "z": 0}},
            {"Id": 3, "Position": {"x": 1, "y": 3, "z": 0}, "Data": "{\"Items\":[{\"x\":-1.5,\"y\":12.0},{\"x\":1.5,\"y\":14.0}]}"},
            {"Id": "EnemyNinja2", "Position": {"x": 1, "y": 4, "z": 0}, "Data": "jump high"},
            {"Id": "RiceStar", "Position": {"x": 1e300, "y": 5, "z": 0}},
            {"Id": "RiceStar", "Position": {"x": "left", "y": 5, "z": 0}},
            {"Id": 42},
            {"Id": "Finish", "Position": {"x": 0, "y": 30, "z": 0}, "Rotation": {"x": 0, "y": 0, "z": 0, "w": 1}, "Data": ""}
        ]})");
    std::optional<SavedLevel> level = SavedLevel::FromJson(json, "levels/level_007.json");
    ASSERT_TRUE(level);
    EXPECT_EQ(level->DefaultLevelStatus, (LevelStatus{true, 2, false}));
    ASSERT_EQ(level->LevelObjects.size(), 3u);
    EXPECT_EQ(level->LevelObjects[1].Id, LevelObjectId::EnemyNinja1);
    EXPECT_EQ(level->LevelObjects[2].Id, LevelObjectId::Finish);
    // Five bad entries give five errors in total, so none is reported twice and the good ones log
    // nothing.
    EXPECT_EQ(log.Count(Engine::LogLevel::Error), 5u);
    for (int entry : {1, 3, 4, 5, 6})
        EXPECT_EQ(log.Count("levels/level_007.json: entry " + std::to_string(entry) + " skipped"), 1u) << entry;
    EXPECT_TRUE(log.Contains("entry 1 skipped: field \"Id\" should be a known object id"));
    EXPECT_TRUE(log.Contains("entry 3 skipped: field \"Data\" should be jump points"));
    EXPECT_TRUE(log.Contains("entry 4 skipped: field \"Position.x\" should be a finite number"));
    EXPECT_TRUE(log.Contains("entry 5 skipped: field \"Position.x\" should be a finite number"));
    EXPECT_TRUE(log.Contains("entry 6 skipped: field \"Id\" should be a known object id"));
}

TEST_F(LevelData, LayoutRoundTripsWithExactlyItsFields)
{
    SavedLevel level;
    // The empty rotation is written as the identity, with w 1, and the absent data as an empty
    // string, so each field appears in the text even when it was not set.
    level.LevelObjects.push_back({LevelObjectId::BoosterJetpack, {0.5f, 3, 0}, {}, std::nullopt});
    std::string text = level.ToJson().dump();
    // Compares the whole text, so an added, missing or reordered field fails here.
    EXPECT_EQ(text,
        R"({"DefaultLevelStatus":{"Unlocked":false,"Stars":0,"Complete":false},"LevelObjects":[{"Id":"BoosterJetpack","Position":{"x":0.5,"y":3.0,"z":0.0},"Rotation":{"x":0.0,"y":0.0,"z":0.0,"w":1.0},"Data":""}]})");
    std::optional<SavedLevel> back = SavedLevel::FromJson(nlohmann::ordered_json::parse(text), "round trip");
    ASSERT_TRUE(back);
    ASSERT_EQ(back->LevelObjects.size(), 1u);
    EXPECT_EQ(back->LevelObjects[0].Position, level.LevelObjects[0].Position);
    EXPECT_EQ(log.Count(Engine::LogLevel::Error), 0u);
}

TEST_F(LevelData, LevelStatusJsonKeepsItsFieldOrder)
{
    EXPECT_EQ(Engine::Json::ToString(LevelStatus{true, 3, true}), R"({"Unlocked":true,"Stars":3,"Complete":true})");
    // Fields missing from the text keep their defaults: only Stars is given, the rest stays false.
    EXPECT_EQ(Engine::Json::FromString<LevelStatus>(R"({"Stars":1})"), (LevelStatus{false, 1, false}));
}

TEST(JumpPoints, ParsesTheItemsList)
{
    auto points = JumpPoints::Parse(R"({"Items":[{"x":-1.5,"y":12.0},{"x":1.5,"y":14.0}]})");
    ASSERT_TRUE(points);
    EXPECT_EQ(*points, (std::vector<Engine::Vector2>{{-1.5f, 12}, {1.5f, 14}}));
    // An object without the list is valid and gives an empty result, while broken JSON or one bad
    // coordinate gives no result at all. Callers can therefore tell "no points" from "unreadable".
    EXPECT_EQ(JumpPoints::Parse("{}")->size(), 0u) << "no list, no points";
    EXPECT_FALSE(JumpPoints::Parse("[1,2"));
    EXPECT_FALSE(JumpPoints::Parse(R"({"Items":[{"x":"a","y":1}]})"));
    // Writing the points and parsing them again must give the same list in the same order.
    EXPECT_EQ(JumpPoints::Parse(JumpPoints::ToJson(*points)), points);
}

}  // namespace
