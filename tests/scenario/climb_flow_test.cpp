// The climb played end to end, in process, on a fresh data folder, every player action a
// scripted tap (touch-script JSON) on the control it aims at:
//   privacy accepted → the game screen's climb button → a climb to 31 m → a death → the result
//   dialog (height, best, new best) with the best stored → retry → a lower climb (12 m) → a
//   death → the best kept → a rewarded revive onto the highest plain platform in view → a death
//   (no second revive) → back to the levels → pause → leaderboard: the best, posted while
//   signed out, is on the board at its rank among the rivals, the player's row marked;
// and each finished climb is one endless_finish line in the analytics file with its fields.
// Each climb is played by the keys a player holds, swaying across the course until the hero falls.

#include "flow_driver.h"

#include "core/app.h"
#include "core/services/dialogs_service.h"
#include "core/settings/game_settings.h"
#include "game/climb_controller.h"
#include "game/game_controller.h"
#include "game/level_controller.h"
#include "game/level_generator.h"
#include "game/level_object.h"
#include "game/player.h"
#include "sdk/ads/house_ads_sdk.h"
#include "sdk/gameservices/local_game_services.h"
#include "startup/privacy_dialog.h"
#include "ui/climb_result_dialog.h"
#include "ui/climb_screen.h"
#include "ui/game_screen.h"
#include "ui/pause_dialog.h"

#include "engine/button.h"
#include "engine/camera.h"
#include "engine/component.h"
#include "engine/game_object.h"
#include "engine/harness_options.h"
#include "engine/label.h"
#include "engine/log.h"
#include "engine/preference_store.h"
#include "engine/rect_transform.h"
#include "engine/runtime.h"
#include "engine/touch.h"
#include "engine/touch_script.h"
#include "engine/world.h"

#include <fmt/format.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <utility>

namespace {

using UI::ViewName;
using namespace Flow;

std::string LabelText(Engine::GameObject& root, const std::string& name)
{
    for (Engine::Label* l : root.GetComponentsInChildren<Engine::Label>())
        if (l->GetGameObject().Name() == name) return l->Text();
    return {};
}

int StoredBest() { return Engine::PreferenceStore::Shared().GetInt("climb_best_height", -1); }

// The two climbs' heights, kept past the driver (the world goes with the runtime).
std::pair<int, int> g_heights;

// How long the keys hold each side in the two climbs (frames): with the run's seed the first sway
// climbs higher than the second (the test checks it does).
constexpr int FIRST_SWAY = 24;
constexpr int SECOND_SWAY = 45;

class ClimbDriver final : public Flow::ScriptedFlow {
public:
    int firstHeight = 0;
    int secondHeight = 0;

private:
    // A tap at a point of the screen (reference pixels, y down).
    Engine::Routine TapAt_co(float x, float y, const char* what)
    {
        Script(fmt::format(R"({{"frame":{},"tap":[{:.1f},{:.1f}]}})", 2, x, y), what);
        for (int i = 0; i < 5; ++i) co_await Engine::NextFrame{};
    }

    // Steers the running hero with the arrow keys, `period` frames to one side and then to the
    // other, as a player swaying across the course, until it falls off and the result dialog
    // opens. `reached` is the climb's height when it died.
    Engine::Routine SwayUntilDeath_co(int period, int& reached)
    {
        ClimbController* climb = ClimbController::Current();
        EXPECT_NE(climb, nullptr);
        if (!climb || !climb->GetPlayer()) co_return;
        std::string keys;
        for (int frame = 1, side = 0; frame < 120 * 30; frame += period, side = 1 - side)
            keys += fmt::format(R"({}{{"frame":{},"key":"{}","hold":{}}})", keys.empty() ? "" : ",", frame,
                side ? "Left" : "Right", period - 1);
        Script(keys, "sway");
        co_await WaitFor_co([climb] { return climb->RunOver(); }, 120, "a fall");
        reached = climb->Height();
        co_await WaitFor_co([] { return Opened<UI::ClimbResultDialog>(ViewName::ClimbResult) != nullptr; }, 4, "result");
        co_await Wait_co(0.6);
        Script("", "no more keys");
    }

    // A climb by the player's input: a tap starts the hero, the keys sway it until it falls.
    Engine::Routine ClimbAndDie_co(int period, int& reached)
    {
        co_await TapAt_co(270, 700, "start the hero");
        co_await Wait_co(1);
        co_await SwayUntilDeath_co(period, reached);
    }

    Engine::Routine Play_co() override
    {
        Engine::WeakRef<ClimbDriver> self(this);
        co_await WaitFor_co([] { return Opened<UI::PrivacyDialog>(ViewName::PrivacyDialog) != nullptr; }, 30, "privacy");
        co_await Wait_co(1);
        if (auto* privacy = Opened<UI::PrivacyDialog>(ViewName::PrivacyDialog))
            co_await Tap_co(privacy->acceptButton.Get(), "accept");
        bool started = false;
        co_await WaitFor_co(
            [] {
                return GameController::CurrentGameState == GameState::Playing
                    && Engine::World::Current().FindObjectOfType<UI::GameScreen>();
            },
            40, "play", &started);
        if (!started) co_return Finish();
        co_await Wait_co(1);

        // The game screen's climb button opens the climb with its HUD.
        screen = Engine::World::Current().FindObjectOfType<UI::GameScreen>();
        co_await Tap_co(screen->climbButton.Get(), "climb");
        co_await WaitFor_co([] { return ClimbController::Current() && ClimbController::Current()->GetPlayer(); }, 5,
            "the climb", &started);
        if (!started) co_return Finish();
        co_await Wait_co(1);
        EXPECT_EQ(Engine::World::Current().FindObjectOfType<LevelController>()->CurrentLevel(), 0)
            << "no level is loaded in the climb";
        EXPECT_NE(Engine::World::Current().FindObjectOfType<UI::ClimbScreen>(), nullptr);
        EXPECT_EQ(StoredBest(), -1) << "a fresh folder has no best";

        // A first climb: a new best, stored the moment the run ends.
        {
            SCOPED_TRACE("first climb");
            co_await ClimbAndDie_co(FIRST_SWAY, firstHeight);
            EXPECT_GE(firstHeight, 5) << "a climb, not a fall from the start";
            auto* result = Opened<UI::ClimbResultDialog>(ViewName::ClimbResult);
            EXPECT_NE(result, nullptr);
            if (!result) co_return Finish();
            EXPECT_EQ(result->ShownHeight(), firstHeight);
            EXPECT_EQ(result->ShownBest(), firstHeight);
            EXPECT_TRUE(result->ShowsNewBest());
            EXPECT_TRUE(result->newBest->ActiveSelf());
            EXPECT_EQ(LabelText(result->GetGameObject(), "Height"), fmt::format("Height {} m", firstHeight));
            EXPECT_EQ(LabelText(result->GetGameObject(), "Best"), fmt::format("Best {} m", firstHeight));
            EXPECT_TRUE(result->reviveButton->GetGameObject().ActiveSelf()) << "one revive a run";
            EXPECT_EQ(StoredBest(), firstHeight);
            co_await Tap_co(result->retryButton.Get(), "retry");
            co_await WaitFor_co(
                [] { return ClimbController::Current() && !ClimbController::Current()->RunOver(); }, 3, "a new run");
            co_await Wait_co(0.5);
            EXPECT_EQ(ClimbController::Current()->Height(), 0);
        }

        // A lower climb keeps the best.
        {
            SCOPED_TRACE("second climb");
            co_await ClimbAndDie_co(SECOND_SWAY, secondHeight);
            EXPECT_LT(secondHeight, firstHeight);
            auto* result = Opened<UI::ClimbResultDialog>(ViewName::ClimbResult);
            EXPECT_NE(result, nullptr);
            if (!result) co_return Finish();
            EXPECT_EQ(result->ShownHeight(), secondHeight);
            EXPECT_EQ(result->ShownBest(), firstHeight);
            EXPECT_FALSE(result->ShowsNewBest());
            EXPECT_FALSE(result->newBest->ActiveSelf());
            EXPECT_EQ(StoredBest(), firstHeight);

            // One rewarded revive: the hero stands on the highest plain platform in view.
            ClimbController* climb = ClimbController::Current();
            Engine::GameObject* platform = climb->RevivePlatform();
            EXPECT_NE(platform, nullptr);
            if (platform) {
                EXPECT_EQ(platform->GetComponent<LevelObject>()->Id(), LevelObjectId::Platform);
                // The view the hero climbed in: one bottom line below its best to half a line above.
                auto* settings = static_cast<Core::Settings::GameSettings*>(
                    Core::App::GetInjectionBinding(typeid(Core::Settings::GameSettings)));
                EXPECT_NE(settings, nullptr);
                const float best = climb->GetPlayer()->MaxHeight();
                const float line = settings ? settings->BottomLine : 0;
                const float top = best + 0.5f * line;
                const float bottom = best - line;
                EXPECT_GT(platform->GetTransform().Position().y, bottom);
                EXPECT_LT(platform->GetTransform().Position().y, top);
                for (Engine::GameObject* other : climb->Generator()->LevelObjects()) {
                    const float y = other->GetTransform().Position().y;
                    if (other->GetComponent<LevelObject>()->Id() == LevelObjectId::Platform && y < top - 0.5f) {
                        EXPECT_LE(y, platform->GetTransform().Position().y) << "the highest plain one in view";
                    }
                }
            }
            co_await Tap_co(result->reviveButton.Get(), "revive");
            auto& sdk = Sdk::Ads::HouseAdsSdk::Shared();
            co_await WaitFor_co([&sdk] { return sdk.IsShowingFullscreenAd(); }, 3, "rewarded video");
            co_await WaitFor_co([&sdk] { return sdk.IsRewardEarned(); }, 20, "the whole video");
            sdk.CloseAd();
            co_await WaitFor_co([climb] { return climb && !climb->RunOver(); }, 3, "play on");
            EXPECT_TRUE(climb->RunRevived());
            if (platform && !platform->IsDestroyed()) {
                const Engine::Vector2 hero = climb->GetPlayer()->GetTransform().Position();
                EXPECT_NEAR(hero.x, platform->GetTransform().Position().x, 0.05f) << "placed on it";
                EXPECT_NEAR(
                    hero.y, platform->GetTransform().Position().y + climb->GetPlayer()->GetTuning().reviveHeight, 1.0f);
            }
            co_await Wait_co(0.5);
            co_await SwayUntilDeath_co(SECOND_SWAY, secondHeight);
            result = Opened<UI::ClimbResultDialog>(ViewName::ClimbResult);
            EXPECT_NE(result, nullptr);
            if (!result) co_return Finish();
            EXPECT_FALSE(result->reviveButton->GetGameObject().ActiveSelf()) << "revived once already";
            EXPECT_EQ(result->ShownHeight(), secondHeight);
            EXPECT_LT(secondHeight, firstHeight);
            EXPECT_EQ(StoredBest(), firstHeight);
            co_await Tap_co(result->levelsButton.Get(), "back to the levels");
        }

        // Back in the levels: the leaderboard (sign-in starts here) shows the best among the rivals.
        {
            SCOPED_TRACE("leaderboard");
            co_await WaitFor_co(
                [] {
                    return !ClimbController::Current() && GameController::CurrentGameState == GameState::Playing
                        && Engine::World::Current().FindObjectOfType<UI::GameScreen>();
                },
                10, "the levels");
            co_await Wait_co(1);
            screen = Engine::World::Current().FindObjectOfType<UI::GameScreen>();
            if (!screen) co_return Finish();
            co_await Tap_co(screen->pauseButton.Get(), "pause");
            auto* pause = Opened<UI::PauseDialog>(ViewName::PauseDialog);
            EXPECT_NE(pause, nullptr);
            if (!pause) co_return Finish();
            co_await Wait_co(0.5);
            co_await Tap_co(ButtonNamed(pause->GetGameObject(), "Leaderboard"), "leaderboard");
            auto& services = Sdk::GameServices::LocalGameServices::Shared();
            co_await WaitFor_co([&services] { return services.GetOverlay().IsShown(); }, 3, "the leaderboard");
            const std::vector<Sdk::GameServices::LeaderboardEntry> rows = services.GetOverlay().RowsShown();
            const auto rivals = Sdk::GameServices::LocalGameServicesSettings::DefaultRivals();
            int above = 0;
            for (const auto& rival : rivals) above += rival.score >= firstHeight ? 1 : 0;
            bool listed = false;
            for (const auto& row : rows) {
                if (row.playerId != "local-player") continue;
                listed = true;
                EXPECT_EQ(row.score, firstHeight);
                EXPECT_EQ(row.rank, above + 1);
            }
            EXPECT_TRUE(listed) << "the player's row among " << rows.size();
            EXPECT_EQ(rows.size(), static_cast<std::size_t>(Sdk::GameServices::LeaderboardLayout::MAX_ROWS))
                << "rivals to rank among";
        }
        if (self) Finish();
    }

    void Finish()
    {
        g_heights = {firstHeight, secondHeight};
        ScriptedFlow::Finish();
    }
};

TEST(ClimbFlow, AClimbByScriptedTapsStoresTheBestAndPostsItToTheBoard)
{
    Flow::RunFlow<ClimbDriver>("climb_flow", 7, 200, nullptr, [](const std::filesystem::path& dataDir) {
        EXPECT_GT(g_heights.first, g_heights.second);
        // Each finished climb: one endless_finish with its three fields, and no level event of its own.
        std::ifstream analytics(dataDir / "analytics" / "appmetrica.jsonl");
        ASSERT_TRUE(analytics.good());
        std::vector<nlohmann::json> finishes;
        int levelFinishes = 0;
        for (std::string line; std::getline(analytics, line);) {
            nlohmann::json event = nlohmann::json::parse(line, nullptr, false);
            if (!event.is_object()) continue;
            if (event.value("event", "") == "endless_finish") finishes.push_back(event["parameters"]);
            if (event.value("event", "") == "level_finish") ++levelFinishes;
        }
        EXPECT_EQ(levelFinishes, 0) << "no level was won or lost: the climbs' deaths are no level's";
        ASSERT_EQ(finishes.size(), 2u);
        EXPECT_EQ(finishes[0]["height"], g_heights.first);
        EXPECT_EQ(finishes[1]["height"], g_heights.second);
        for (const nlohmann::json& p : finishes) {
            EXPECT_TRUE(p["height"].is_number_integer()) << p;
            EXPECT_TRUE(p["duration"].is_number_integer()) << p;
            EXPECT_GE(p["duration"].get<int>(), 1) << p;
        }
        EXPECT_EQ(finishes[0]["revived"], false);
        EXPECT_EQ(finishes[1]["revived"], true);
    });
}

}  // namespace
