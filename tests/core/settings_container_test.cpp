/*
 * Checks how a SettingsContainer turns a list of JSON asset paths into six settings objects and
 * reports what it could not read. A test typically writes small files into a temporary assets
 * folder, hands their paths to Container(), calls FinalizeSettings() and then reads the typed
 * accessors and the log. Faults are checked on both sides: the object keeps its default, and one
 * log line names the file and, for a bad value, the field.
 */
#include "core_fixture.h"

#include "core/settings/settings_container.h"

#include "engine/game_object.h"

#include <string>
#include <typeinfo>
#include <vector>

namespace {

using namespace Core::Settings;

class Settings : public CoreTest {
protected:
    // Tail of the line for a field that a file leaves out. It has to match the logged wording
    // exactly: Refusals() filters by it, so a mismatch would raise the counts of the short files.
    static constexpr const char* MISSING = " is missing; the default is kept";
    // Error lines that mention `text`, leaving out the missing-field lines of files that the
    // test writes short on purpose.
    std::size_t Refusals(std::string_view text = {}) const
    {
        std::size_t count = 0;
        // With the default empty `text`, find() gives 0 and not npos, so errors about all files
        // count; a file or field name narrows the total.
        for (const Engine::LogLine& line : log->Lines())
            if (line.level == Engine::LogLevel::Error && line.message.find(text) != std::string::npos
                && line.message.find(MISSING) == std::string::npos)
                ++count;
        return count;
    }
    SettingsContainer& Container(std::optional<std::vector<std::string>> assets)
    {
        // The list is only stored here, and the caller still has to run FinalizeSettings().
        // nullopt means no list at all, a different input from an empty vector.
        auto* c = Engine::GameObject::Create("Settings")->AddComponent<SettingsContainer>();
        c->allSettings = std::move(assets);
        return *c;
    }
    // The size is asserted first because the indexing would run past a shorter list; that ASSERT
    // leaves only this helper, and the calling test goes on. typeid compares exact types, so a
    // derived class fails too.
    static void ExpectSixInOrder(const SettingsContainer& c)
    {
        const auto& active = c.ActiveSettings();
        ASSERT_EQ(active.size(), 6u);
        EXPECT_EQ(typeid(*active[0]), typeid(ApplicationSettings));
        EXPECT_EQ(typeid(*active[1]), typeid(GameSettings));
        EXPECT_EQ(typeid(*active[2]), typeid(UiSystemSettings));
        EXPECT_EQ(typeid(*active[3]), typeid(GameAudioSettings));
        EXPECT_EQ(typeid(*active[4]), typeid(LocalNotificationSettings));
        EXPECT_EQ(typeid(*active[5]), typeid(SoundSettings));
        EXPECT_EQ(active[1], c.GameSettings());
    }
    // Repeats the values of a GameSettings that no file has changed, so a new default in the class
    // must be copied here and into the tests that name 1.15 or 0.05.
    static void ExpectGameDefaults(const GameSettings& g)
    {
        EXPECT_TRUE(g.loader.empty());
        EXPECT_EQ(g.ObjectsDatabase, nullptr);
        EXPECT_TRUE(g.Levels.empty());
        EXPECT_EQ(g.AnimationSettings, nullptr);
        EXPECT_EQ(g.levelWidth, 0);
        EXPECT_EQ(g.platformsGap, 0);
        EXPECT_EQ(g.BottomLine, 0);
        EXPECT_FLOAT_EQ(g.SqueezeScale.x, 1.15f);
        EXPECT_FLOAT_EQ(g.SqueezeScale.y, 0.7f);
        EXPECT_FLOAT_EQ(g.SqueezeScale.z, 1.0f);
        EXPECT_FLOAT_EQ(g.SqueezeTime, 0.05f);
        EXPECT_FLOAT_EQ(g.UnsqueezeTime, 0.025f);
        EXPECT_EQ(g.SqueezeEase, "");
        EXPECT_EQ(g.UnsqueezeEase, "OutSine");
        EXPECT_TRUE(g.BlockMovementWhileAnimation);
    }
};

TEST_F(Settings, AbsentOrEmptyListGivesSixDefaults)
{
    // Each round builds a new container, first without a list, then with an empty one. The log is
    // not cleared in between, so the final error count covers both.
    for (const auto& assets : {std::optional<std::vector<std::string>>{}, std::optional(std::vector<std::string>{})}) {
        SettingsContainer& c = Container(assets);
        c.FinalizeSettings();
        ExpectSixInOrder(c);
        ExpectGameDefaults(*c.GameSettings());
        EXPECT_EQ(c.AppSettings()->appVersion, "0.0.0");
        EXPECT_FALSE(c.AppSettings()->production);
        EXPECT_EQ(c.UiSystemSettings()->GetDialogTemplateForName(UI::ViewName::PauseDialog), nullptr);
    }
    EXPECT_EQ(log->Count(Engine::LogLevel::Error), 0u);
}

TEST_F(Settings, TheAuthoredAssetsLoadCleanly)
{
    // The test writes none of these files, so the speeds, the height and the channel name expected
    // below must follow edits to the authored assets.
    SettingsContainer& c = Container(std::vector<std::string>{"settings/application_settings.json",
        "settings/game_settings.json", "settings/ui_system_settings.json", "settings/game_audio_settings.json",
        "settings/local_notification_settings.json", "settings/sound_settings.json"});
    c.FinalizeSettings();
    ExpectSixInOrder(c);
    EXPECT_EQ(log->Count(Engine::LogLevel::Error), 0u);
    ASSERT_NE(c.GameSettings()->AnimationSettings, nullptr);
    EXPECT_FLOAT_EQ(c.GameSettings()->AnimationSettings->RotatorSpeed(), 3.5f);
    EXPECT_FLOAT_EQ(c.GameSettings()->AnimationSettings->LifterSpeed(), 0.1f);
    EXPECT_FLOAT_EQ(c.GameSettings()->AnimationSettings->LifterHeight(), 0.2f);
    EXPECT_EQ(c.GameAudioSettings()->musicChannel, "Music");
}

TEST_F(Settings, MissingAndDamagedAssetsLogOneLineNamingTheFileAndUseDefaults)
{
    UseTemporaryAssets();
    // One fault per path: a string where a number belongs, JSON that stops after a colon, an
    // unknown type name and, in the list below, a file that is not written. The audio file merely
    // leaves out a field.
    WriteAsset("settings/game.json", R"({"type":"GameSettings","levelWidth":"wide"})");
    WriteAsset("settings/app.json", R"({"type":"ApplicationSettings", "appVersion": )");
    WriteAsset("settings/what.json", R"({"type":"NoSuchSettings"})");
    WriteAsset("settings/audio.json", R"({"type":"GameAudioSettings","uiChannel":"Ui"})");
    SettingsContainer& c = Container(std::vector<std::string>{"settings/game.json", "settings/app.json",
        "settings/missing.json", "settings/what.json", "settings/audio.json"});
    c.FinalizeSettings();
    ExpectSixInOrder(c);
    ExpectGameDefaults(*c.GameSettings());
    EXPECT_EQ(c.AppSettings()->appVersion, "0.0.0");
    EXPECT_EQ(c.GameAudioSettings()->uiChannel, "Ui") << "good assets still load";
    // The four bad paths give one refusal each. Lines about left-out fields contain MISSING and
    // stay out of the 4.
    EXPECT_EQ(Refusals(), 4u);
    for (const char* file : {"settings/game.json", "settings/app.json", "settings/missing.json", "settings/what.json"})
        EXPECT_EQ(Refusals(file), 1u) << file;
    EXPECT_EQ(log->Count(std::string("settings/audio.json: field \"musicChannel\"") + MISSING), 1u)
        << "a field the file leaves out is said once, and its default kept";
    EXPECT_EQ(c.GameAudioSettings()->musicChannel, GameAudioSettings().musicChannel);
}

TEST_F(Settings, ANumberTheFieldCannotHoldKeepsItsDefaultAndTheRestOfTheFileLoads)
{
    UseTemporaryAssets();
    // 1e300 and 1e39 are valid JSON and fit a double, but a float ends near 3.4e38, so three
    // values are refused while 2.5 and 0.5 load. The negative one covers the lower end of the
    // range.
    WriteAsset("settings/game.json",
        R"({"type":"GameSettings","levelWidth":1e300,"platformsGap":2.5,"SqueezeTime":-1e39,"SqueezeScale":{"x":1e39,"y":0.5}})");
    SettingsContainer& c = Container(std::vector<std::string>{"settings/game.json"});
    c.FinalizeSettings();
    const GameSettings& g = *c.GameSettings();
    EXPECT_EQ(g.levelWidth, 0);
    EXPECT_FLOAT_EQ(g.SqueezeTime, 0.05f);
    EXPECT_FLOAT_EQ(g.SqueezeScale.x, 1.15f);
    // The vector is read member by member: x is refused and stays 1.15, y becomes 0.5, z is merely
    // missing.
    EXPECT_FLOAT_EQ(g.SqueezeScale.y, 0.5f);
    EXPECT_FLOAT_EQ(g.platformsGap, 2.5f);
    EXPECT_EQ(Refusals(), 3u);
    for (const char* field : {"\"levelWidth\"", "\"SqueezeTime\"", "\"SqueezeScale.x\""})
        EXPECT_EQ(Refusals(std::string("settings/game.json: field ") + field), 1u) << field;
    EXPECT_EQ(log->Count(std::string("settings/game.json: field \"SqueezeScale.z\"") + MISSING), 1u);
}

TEST_F(Settings, AFieldOfTheWrongTypeKeepsItsDefaultAndTheRestOfTheFileLoads)
{
    UseTemporaryAssets();
    WriteAsset("settings/game.json", R"({"type":"GameSettings","levelWidth":"wide","platformsGap":2.5})");
    WriteAsset("settings/app.json", R"({"type":"ApplicationSettings","production":"yes","appVersion":"1.2.3"})");
    // A bad value costs only itself: the first entry keeps its title despite the unknown type, and
    // the second keeps its type and green despite the unusable red.
    WriteAsset("settings/notes.json", R"({"type":"LocalNotificationSettings","localNotifications":[
        {"type":"NoSuchReminder","title":"Back?"},{"type":"ChestOpen","color":{"r":"red","g":0.5}}]})");
    WriteAsset("settings/ui.json",
        R"({"type":"UiSystemSettingsAsset","data":{"shroudTemplate":"Shroud","names":["NoSuchView"],"templates":["T"]}})");
    WriteAsset("settings/clips.json", R"({"type":"SoundSettings","AudioClips":"one.ogg"})");
    SettingsContainer& c = Container(std::vector<std::string>{
        "settings/game.json", "settings/app.json", "settings/notes.json", "settings/ui.json", "settings/clips.json"});
    c.FinalizeSettings();
    EXPECT_EQ(c.GameSettings()->levelWidth, 0);
    EXPECT_FLOAT_EQ(c.GameSettings()->platformsGap, 2.5f);
    EXPECT_FALSE(c.AppSettings()->production);
    EXPECT_EQ(c.AppSettings()->appVersion, "1.2.3");
    const auto& notes = c.LocalNotificationSettings()->localNotifications;
    ASSERT_EQ(notes.size(), 2u);
    EXPECT_EQ(notes[0].type, LocalNotificationType::None);
    EXPECT_EQ(notes[0].title, "Back?");
    EXPECT_EQ(notes[1].type, LocalNotificationType::ChestOpen);
    EXPECT_FLOAT_EQ(notes[1].color.r, 1);
    EXPECT_FLOAT_EQ(notes[1].color.g, 0.5f);
    EXPECT_EQ(c.UiSystemSettings()->shroudTemplate, "Shroud");
    EXPECT_TRUE(c.UiSystemSettings()->names.empty());
    EXPECT_TRUE(c.SoundSettings()->AudioClips.empty());
    // Two refusals in notes.json and one in each of the other four files make 6. The lines below
    // show how a field is named: brackets for an array index, dots for nesting, and the list alone
    // for an unknown view name.
    EXPECT_EQ(Refusals(), 6u);
    for (const char* line : {"settings/game.json: field \"levelWidth\"", "settings/app.json: field \"production\"",
             "settings/notes.json: field \"localNotifications[0].type\"",
             "settings/notes.json: field \"localNotifications[1].color.r\"", "settings/ui.json: field \"data.names\"",
             "settings/clips.json: field \"AudioClips\""})
        EXPECT_EQ(log->Count(line), 1u) << line;
}

TEST_F(Settings, TheFirstAssetOfAKindWins)
{
    UseTemporaryAssets();
    WriteAsset("settings/a.json", R"({"type":"GameSettings","levelWidth":5.5})");
    WriteAsset("settings/b.json", R"({"type":"GameSettings","levelWidth":9})");
    // Names and templates pair up by index, so PauseDialog gets P1 and later P2. Within this table
    // the last pair wins, the reverse of the rule for whole assets, where 5.5 from a.json beats 9.
    WriteAsset("settings/ui.json",
        R"({"type":"UiSystemSettingsAsset","data":{"names":["PauseDialog","LoseDialog","PauseDialog"],"templates":["P1","L","P2"]}})");
    SettingsContainer& c = Container(std::vector<std::string>{"settings/a.json", "settings/b.json", "settings/ui.json"});
    c.FinalizeSettings();
    EXPECT_FLOAT_EQ(c.GameSettings()->levelWidth, 5.5f);
    UiSystemSettings& ui = *c.UiSystemSettings();
    ASSERT_NE(ui.GetDialogTemplateForName(UI::ViewName::PauseDialog), nullptr);
    EXPECT_EQ(*ui.GetDialogTemplateForName(UI::ViewName::PauseDialog), "P2") << "a repeated name keeps its last template";
    EXPECT_EQ(*ui.GetDialogTemplateForName(UI::ViewName::LoseDialog), "L");
    EXPECT_EQ(ui.GetDialogTemplateForName(UI::ViewName::RateUsDialog), nullptr);
}

TEST_F(Settings, GameSettingsBringTheirLevelsAndCatalogue)
{
    UseTemporaryAssets();
    WriteAsset("levels/one.json", R"({"DefaultLevelStatus":{"Unlocked":true,"Stars":0,"Complete":false},
        "LevelObjects":[{"Id":"Platform","Position":{"x":0,"y":1,"z":0}},{"Id":"Finish","Position":{"x":0,"y":30,"z":0}}]})");
    WriteAsset("settings/db.json", R"({"LevelObjects":["Platform","Finish"]})");
    WriteAsset("settings/game.json",
        R"({"type":"GameSettings","Levels":["levels/one.json","levels/missing.json"],"ObjectsDatabase":"settings/db.json"})");
    SettingsContainer& c = Container(std::vector<std::string>{"settings/game.json"});
    c.FinalizeSettings();
    GameSettings& g = *c.GameSettings();
    // A level that cannot be read is dropped, not kept as an empty entry: two paths give one
    // level. An index into Levels therefore need not match the index in the file.
    ASSERT_EQ(g.Levels.size(), 1u);
    EXPECT_TRUE(g.Levels[0].DefaultLevelStatus.Unlocked);
    EXPECT_EQ(g.Levels[0].LevelObjects.size(), 2u);
    ASSERT_NE(g.ObjectsDatabase, nullptr);
    EXPECT_EQ(g.ObjectsDatabase->LevelObjects, (std::vector<std::string>{"Platform", "Finish"}));
    EXPECT_EQ(log->Count("levels/missing.json"), 1u);
}

TEST_F(Settings, ContainerSurvivesSceneLoads)
{
    // FinalizeSettings() is not called: the object must already be marked once the component has
    // been added.
    SettingsContainer& c = Container(std::nullopt);
    EXPECT_TRUE(c.GetGameObject().SurvivesSceneLoad());
}

}  // namespace
