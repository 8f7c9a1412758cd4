/*
 * Checks the developer tools in both kinds of build and the actions on the game's debug page. The
 * fixture writes the production flag into the settings before it creates the tools object, and the
 * tools then either set up the panel, the page and the bug report template or remove themselves.
 * The page's actions are run directly, and their effect is read from the player data, the game
 * options, the preference store, the game root and the ad network. The drawing test calls the
 * renderer itself, because running frames does not add to the panel's count of drawn frames.
 */
#include "devtools_fixture.h"

#include "core/services/i_game_options_service.h"
#include "core/services/i_player_data_service.h"
#include "core/services/player_data_service.h"
#include "sdk/ads/house_ads_sdk.h"

#include "sdk/appmetrica/secret_text.h"

#include "engine/game_object.h"
#include "engine/preference_store.h"

#include <map>

namespace {

class DevelopmentBuild : public DevtoolsTest { };

class ProductionBuild : public DevtoolsTest {
protected:
    // The fixture asks for this in SetUp, before the tools are created. Changing the setting in a
    // test body would come too late to keep the panel from being built.
    bool Production() const override { return true; }
};

TEST_F(ProductionBuild, HasNoDebugPanelAndNoBugReportForm)
{
    EXPECT_EQ(DebugPanel::Instance(), nullptr);
    EXPECT_FALSE(DebugTools::IsEnabled());
    // The fixture's `tools` pointer must not be used in this test, since the object it came from
    // is gone by now.
    EXPECT_EQ(Engine::GameObject::Find(DebugTools::OBJECT_NAME), nullptr) << "the tools remove themselves";
    EXPECT_EQ(Engine::GameObject::Find(DebugPanel::OBJECT_NAME), nullptr);
    EXPECT_EQ(DebugPanelOptions::Current(), nullptr);
    EXPECT_EQ(BugReporter::Show(), nullptr);
    // Show has already given null; the frames make sure that nothing opens later either.
    RunFrames(3);
    EXPECT_FALSE(BugReporter::IsOpened());
    EXPECT_EQ(Engine::GameObject::Find(BugReporter::TEMPLATE_NAME), nullptr);
    // F1 does nothing either.
    input->InjectKey(Engine::Key::F1, true);
    RunFrames(1);
    EXPECT_EQ(DebugPanel::Instance(), nullptr);
}

TEST_F(DevelopmentBuild, HasThePanelWithTheGamesPageAndF1TogglesIt)
{
    DebugPanel* panel = DebugPanel::Instance();
    ASSERT_NE(panel, nullptr);
    EXPECT_TRUE(DebugTools::IsEnabled());
    ASSERT_NE(DebugPanelOptions::Current(), nullptr);
    ASSERT_EQ(panel->Options().size(), 1u);
    EXPECT_EQ(panel->Options()[0], DebugPanelOptions::Current());
    EXPECT_NE(DebugPanelOptions::Current()->GetPlayerDataService(), nullptr) << "taken as if the panel had just opened";
    EXPECT_TRUE(Engine::Templates::Has(BugReporter::TEMPLATE_NAME));

    // Records one entry for each change of visibility. Three key events follow, press, release and
    // press, and only the two presses may leave an entry: true, then false.
    std::vector<bool> changes;
    panel->AddVisibilityChanged([&](bool visible) { changes.push_back(visible); });
    EXPECT_FALSE(panel->IsVisible());
    input->InjectKey(Engine::Key::F1, true);
    RunFrames(1);
    EXPECT_TRUE(panel->IsVisible());
    input->InjectKey(Engine::Key::F1, false);
    RunFrames(1);
    EXPECT_TRUE(panel->IsVisible()) << "releasing the key changes nothing";
    input->InjectKey(Engine::Key::F1, true);
    RunFrames(1);
    EXPECT_FALSE(panel->IsVisible());
    EXPECT_EQ(changes, (std::vector<bool>{true, false}));
}

TEST_F(DevelopmentBuild, TheGamesActionsMoveThePlayerDataAndResetTheSavedData)
{
    DebugPanelOptions* options = DebugPanelOptions::Current();
    ASSERT_NE(options, nullptr);
    auto* data = Core::App::Get<Core::Services::IPlayerDataService>();
    ASSERT_NE(data, nullptr);
    std::vector<std::string> changed;
    // The name arrives as a view, so it is copied into a string that can be kept after the call.
    options->PropertyChanged.push_back([&](std::string_view name) { changed.emplace_back(name); });

    // These direct changes happen after the listener was added, yet the list checked below holds
    // just the four names from the actions. Notifications therefore come from the page's actions
    // and not from the data service.
    data->SetFirstLaunchTimeStamp(1'700'000'000);
    data->SetShowRateUsTimeStamp(1'700'100'000);
    data->SetSessionCount(4);
    data->SetIsNeedToShowRateUsDialog(false);

    std::map<std::string, std::function<void()>> byName;
    for (DebugAction& action : options->Actions()) byName[action.name] = action.run;
    // The map holds one entry per name, so this counts eight distinct names. Looking them up with
    // at() makes a renamed action throw, where operator[] would hand back an empty function.
    ASSERT_EQ(byName.size(), 8u);
    byName.at("Add login day")();
    byName.at("Add login session")();
    byName.at("Add rate-us day")();
    byName.at("Reset rate-us show")();
    // Adding a day moves the stored time back by 86400 s and leaves the clock alone: 1,700,000,000
    // becomes 1,699,913,600, so the first launch looks one day older.
    EXPECT_EQ(data->FirstLaunchTimeStamp(), 1'700'000'000 - 86400);
    EXPECT_EQ(data->SessionCount(), 5);
    EXPECT_EQ(data->ShowRateUsTimeStamp(), 1'700'100'000 - 86400);
    EXPECT_TRUE(data->IsNeedToShowRateUsDialog());
    EXPECT_EQ(changed,
        (std::vector<std::string>{
            "FirstLaunchTimeStamp", "SessionCount", "ShowRateUsTimeStamp", "IsNeedToShowRateUsDialog"}));

    // This key is set straight in the store, apart from the player data, to show that the reset
    // reaches more than the player's own entries.
    Engine::PreferenceStore::Shared().SetString("language", "fr");
    // Without this check, the key's absence after the reset would prove nothing.
    ASSERT_TRUE(Engine::PreferenceStore::Shared().HasKey("sessions_count"));
    byName.at("Reset all saved data")();
    EXPECT_FALSE(Engine::PreferenceStore::Shared().HasKey("sessions_count"));
    EXPECT_FALSE(Engine::PreferenceStore::Shared().HasKey("language"));
    EXPECT_FALSE(Engine::PreferenceStore::Shared().HasKey("first_launch_timestamp"));
}

TEST_F(DevelopmentBuild, ResettingTheSavedDataResetsTheSessionsProgressAndOptions)
{
    auto* data = Core::App::Get<Core::Services::PlayerDataService>();
    auto* gameOptions = Core::App::Get<Core::Services::IGameOptionsService>();
    ASSERT_NE(data, nullptr);
    ASSERT_NE(gameOptions, nullptr);
    // A copy of the untouched progress, taken before the store is changed, because the list has to
    // match it again after the reset.
    const std::vector<LevelStatus> fresh = data->LevelStatusList();
    Engine::PreferenceStore::Shared().SetString("levels_progress",
        R"({"Items":[{"Unlocked":true,"Stars":3,"Complete":true},{"Unlocked":true,"Stars":2,"Complete":true}]})");
    // Writing to the store does not change the running session by itself; this call reads the new
    // progress in, so that the session has something to lose.
    data->LoadPlayerData();
    ASSERT_TRUE(data->IsLevelComplete(0));
    gameOptions->SetMusic(false);

    for (DebugAction& action : DebugPanelOptions::Current()->Actions())
        if (action.name == "Reset all saved data") action.run();
    EXPECT_EQ(data->LevelStatusList(), fresh) << "the session kept the progress the reset deleted";
    EXPECT_TRUE(gameOptions->Music());
    // The default comes back only when the key is absent. The reset therefore must not save the
    // fresh progress back into the store.
    EXPECT_EQ(Engine::PreferenceStore::Shared().GetString("levels_progress", "none"), "none");
}

TEST_F(DevelopmentBuild, HideAndShowAllUiSwitchTheGameRoot)
{
    DebugPanelOptions* options = DebugPanelOptions::Current();
    ASSERT_NE(options, nullptr);
    // No root yet: one warning, nothing else.
    Core::App::Instance->SetGameRoot(nullptr);
    options->HideAllUI();
    EXPECT_TRUE(log->Contains(Engine::LogLevel::Warning, "HideAllUI: there is no game root object"));

    Engine::GameObject* root = Engine::GameObject::Create("GameRoot");
    Core::App::Instance->SetGameRoot(root);
    options->HideAllUI();
    EXPECT_FALSE(root->ActiveSelf());
    options->ShowAllUI();
    EXPECT_TRUE(root->ActiveSelf());
}

TEST_F(DevelopmentBuild, TheMediationDebuggerOpensOnTheAdNetwork)
{
    // The ad network object is shared and outlives the test, so the debugger is closed before the
    // check, to start from a known state, and again after it.
    Sdk::Ads::HouseAdsSdk::Shared().HideMediationDebugger();
    DebugPanelOptions::Current()->ShowMediationDebugger();
    EXPECT_TRUE(Sdk::Ads::HouseAdsSdk::Shared().IsMediationDebuggerShown());
    Sdk::Ads::HouseAdsSdk::Shared().HideMediationDebugger();
}

TEST_F(DevelopmentBuild, ThePanelDrawsWithImGuiOnlyWhileVisibleAndNeverIntoItsOwnScreenshots)
{
    DebugPanel* panel = DebugPanel::Instance();
    ASSERT_NE(panel, nullptr);
    if (!DebugPanel::CanDraw()) GTEST_SKIP() << "built without Dear ImGui";
    renderer->DrawFrame(false);
    // The renderer has drawn a frame by now, so a count of zero means the hidden panel was skipped
    // and not that nothing was drawn.
    EXPECT_EQ(panel->FramesDrawn(), 0) << "hidden: not drawn";

    panel->SetVisible(true);
    // One renderer call per pass, so three passes must add exactly three to the count.
    for (int i = 0; i < 3; ++i) {
        RunFrames(1);
        renderer->DrawFrame(false);
    }
    EXPECT_EQ(panel->FramesDrawn(), 3);

    const int before = panel->FramesDrawn();
    const auto shot = panel->CaptureScreenshot();
    ASSERT_TRUE(shot.has_value());
    // A PNG file starts with an eight-byte signature whose second to fourth bytes are the letters
    // P, N and G, so the data has to be longer than eight bytes before those are read.
    ASSERT_GT(shot->size(), 8u);
    EXPECT_EQ((*shot)[1], 'P');
    EXPECT_EQ((*shot)[2], 'N');
    EXPECT_EQ((*shot)[3], 'G');
    EXPECT_EQ(panel->FramesDrawn(), before) << "the screenshot shows the game, not the panel";
    // Canvases hidden for the capture must be showing again once it returns.
    EXPECT_FALSE(panel->CanvasesHidden());
    EXPECT_FALSE(std::filesystem::exists(dataDir / DebugPanel::SCREENSHOT_FILE)) << "the temporary file is removed";

    // The form draws too, with the panel hidden.
    panel->SetVisible(false);
    ASSERT_NE(OpenForm(), nullptr);
    renderer->DrawFrame(false);
    // The count also covers frames drawn for the form. Opening it runs frames and takes a
    // screenshot without adding to the count, so only the one explicit draw shows: 3 becomes 4.
    EXPECT_EQ(panel->FramesDrawn(), before + 1);
}

TEST_F(DevelopmentBuild, TheSystemReportMasksTheInstallId)
{
    const std::string id = Engine::DeviceInfo::InstallId();
    const nlohmann::ordered_json report = DebugPanel::Instance()->SystemReportCategories();
    for (const char* category : {"Device", "Application", "Display", "Run"})
        EXPECT_TRUE(report.contains(category)) << category;
    // The whole report is searched, so the plain id may not turn up under another category either.
    EXPECT_EQ(report.dump().find(id), std::string::npos);
    EXPECT_EQ(report["Device"]["InstallId"], Sdk::MaskSecret(id));
    EXPECT_GT(report["Device"]["ProcessorCount"].get<int>(), 0);
}

}  // namespace
