// The player-facing flows played end to end, in process: the whole game registered with a
// headless runtime on a fixed step and a fresh data folder, the game's view templates and its
// game screen added the way the executable is to add them, and every player action a scripted
// tap (touch-script JSON) on the control it aims at. One run plays the flows one after another:
//   privacy accepted → play;
//   win (the pause dialog's developer button) → victory → next;
//   lose → revive by a rewarded house video → play on;
//   lose again → restart;
//   pause → sound off → back (the option stored);
//   pause → restart → confirm;
//   levels menu → page 2 → a locked level (nothing) → an unlocked one (loads it);
//   win after enough play → next → rate-us → top rating → store page (recorded by the opener).
// The deaths are the hero's own PlayerDied announcement, sent as its death animation would.

#include "flow_driver.h"

#include "core/notifications/notification_params.h"
#include "core/services/i_game_options_service.h"
#include "game/death_cause.h"
#include "sdk/ads/house_ads_sdk.h"
#include "ui/confirm_dialog.h"
#include "ui/levels_menu_dialog.h"
#include "ui/levels_menu_item.h"
#include "ui/lose_dialog.h"
#include "ui/pause_dialog.h"
#include "ui/rate_us_dialog.h"
#include "ui/victory_dialog.h"

#include "engine/device_info.h"
#include "engine/preference_store.h"
#include "engine/time.h"
#include "engine/url_opener.h"

namespace {

using Core::Notifications::NotificationParams;
using Core::Notifications::NotificationType;
using UI::ViewName;

using namespace Flow;

// Plays the scenario from its first frame, one routine over the whole run.
class FlowDriver final : public ScriptedFlow {
public:
    int levelLoads = 0;

private:
    Engine::Routine Play_co() override
    {
        Engine::WeakRef<FlowDriver> self(this);
        // Start-up: accept the privacy dialog, then the game scene plays with its screen.
        bool started = false;
        co_await StartGame_co(&started);
        if (!started) co_return Finish();
        Core::App::Instance->Subscribe(NotificationType::LevelLoaded,
            Core::Notifications::NotificationHandler::Function(
                [this](NotificationType, const Core::Notifications::NotificationParamsPtr&) { ++levelLoads; }));
        co_await Wait_co(1);

        // Win → victory → next.
        {
            SCOPED_TRACE("win");
            const int before = PlayerData()->LastLevel();
            co_await Win_co();
            auto* victory = Opened<UI::VictoryDialog>(ViewName::VictoryDialog);
            EXPECT_NE(victory, nullptr);
            if (victory) {
                EXPECT_FALSE(victory->DispatchPause());
                co_await Tap_co(victory->nextButton.Get(), "next");
            }
            co_await Wait_co(1);
            EXPECT_EQ(PlayerData()->LastLevel(), before + 1);
            EXPECT_TRUE(PlayerData()->IsLevelComplete(before));
            EXPECT_EQ(Opened<UI::VictoryDialog>(ViewName::VictoryDialog), nullptr);
            EXPECT_EQ(Opened<UI::RateUsDialog>(ViewName::RateUsDialog), nullptr) << "one level won: too early";
            EXPECT_TRUE(Playing());
        }

        // Lose → revive by a rewarded video → play on.
        {
            SCOPED_TRACE("revive");
            co_await Wait_co(2);
            Core::App::Instance->Dispatch(NotificationType::PlayerDied, NotificationParams::Get(DeathCause::Enemy));
            auto* lose = Opened<UI::LoseDialog>(ViewName::LoseDialog);
            EXPECT_NE(lose, nullptr);
            if (lose) {
                co_await Wait_co(0.5);
                co_await Tap_co(lose->reviveButton.Get(), "revive");
                auto& sdk = Sdk::Ads::HouseAdsSdk::Shared();
                co_await WaitFor_co([&sdk] { return sdk.IsShowingFullscreenAd(); }, 3, "rewarded video");
                co_await WaitFor_co([&sdk] { return sdk.IsRewardEarned(); }, 20, "the whole video");
                sdk.CloseAd();  // the player's tap on the video's close button
                co_await WaitFor_co([] { return Playing(); }, 3, "play on");
                EXPECT_TRUE(level->Revived());
                co_await Wait_co(0.5);
                EXPECT_EQ(Opened<UI::LoseDialog>(ViewName::LoseDialog), nullptr);
            }
        }

        // Lose again → only the restart → the level loads anew.
        {
            SCOPED_TRACE("restart");
            co_await Wait_co(1);
            const int loads = levelLoads;
            const int current = PlayerData()->LastLevel();
            Core::App::Instance->Dispatch(NotificationType::PlayerDied, NotificationParams::Get(DeathCause::Fall));
            auto* lose = Opened<UI::LoseDialog>(ViewName::LoseDialog);
            EXPECT_NE(lose, nullptr);
            if (lose) {
                EXPECT_FALSE(lose->_revivePanel->ActiveSelf()) << "revived once already";
                co_await Wait_co(0.5);
                co_await Tap_co(lose->restartButton.Get(), "restart");
                co_await Wait_co(1);
                EXPECT_EQ(levelLoads, loads + 1);
                EXPECT_EQ(PlayerData()->LastLevel(), current);
                EXPECT_FALSE(level->Revived());
                EXPECT_TRUE(Playing());
            }
        }

        // Pause → sound off → back.
        {
            SCOPED_TRACE("sound");
            auto* options = Core::App::Get<Core::Services::IGameOptionsService>();
            EXPECT_TRUE(options->Sound());
            co_await Tap_co(screen->pauseButton.Get(), "pause");
            auto* pause = Opened<UI::PauseDialog>(ViewName::PauseDialog);
            EXPECT_NE(pause, nullptr);
            if (pause) {
                co_await Wait_co(0.5);
                EXPECT_EQ(Engine::Time::TimeScale(), 0.0f);
                co_await Tap_co(pause->soundToggle.Get(), "sound");
                co_await Tap_co(ButtonNamed(pause->GetGameObject(), "Back"), "back");
                co_await Wait_co(0.5);
                EXPECT_FALSE(options->Sound());
                const std::string stored = Engine::PreferenceStore::Shared().GetString("game_options", "");
                EXPECT_NE(stored.find("\"Sound\":false"), std::string::npos) << stored;
                EXPECT_EQ(Opened<UI::PauseDialog>(ViewName::PauseDialog), nullptr);
                EXPECT_EQ(Engine::Time::TimeScale(), 1.0f);
            }
        }

        // Pause → restart → confirm.
        {
            SCOPED_TRACE("confirm");
            const int loads = levelLoads;
            co_await Tap_co(screen->pauseButton.Get(), "pause");
            auto* pause = Opened<UI::PauseDialog>(ViewName::PauseDialog);
            EXPECT_NE(pause, nullptr);
            if (pause) {
                co_await Wait_co(0.5);
                co_await Tap_co(ButtonNamed(pause->GetGameObject(), "Restart"), "restart");
                co_await Wait_co(0.5);
                auto* confirm = Opened<UI::ConfirmDialog>(ViewName::ConfirmDialog);
                EXPECT_NE(confirm, nullptr);
                if (confirm) co_await Tap_co(confirm->yesButton.Get(), "yes");
                co_await Wait_co(0.8);
                EXPECT_EQ(levelLoads, loads + 1);
                EXPECT_EQ(Opened<UI::PauseDialog>(ViewName::PauseDialog), nullptr);
                EXPECT_EQ(Opened<UI::ConfirmDialog>(ViewName::ConfirmDialog), nullptr);
            }
        }

        // Levels menu → page 2 → a locked level → an unlocked one. Thirteen levels are on record
        // as won, so level 14 (the second tile of page 2) is unlocked and level 18 is not.
        {
            SCOPED_TRACE("levels menu");
            const int playing = PlayerData()->LastLevel();
            for (int i = 0; i < 13; ++i) {
                PlayerData()->SetLastLevel(i);
                PlayerData()->CompleteCurrentLevel(2);
            }
            PlayerData()->SetLastLevel(playing);
            co_await Tap_co(screen->levelsMenuButton.Get(), "levels");
            auto* menu = Opened<UI::LevelsMenuDialog>(ViewName::LevelsMenu);
            EXPECT_NE(menu, nullptr);
            if (menu) {
                co_await Wait_co(0.5);
                EXPECT_EQ(menu->CurrentPage(), 0);
                co_await Tap_co(menu->nextButton.Get(), "next page");
                EXPECT_EQ(menu->CurrentPage(), 1);
                const int loads = levelLoads;
                co_await Tap_co(menu->Items()[5]->button.Get(), "locked level 18");
                co_await Wait_co(0.5);
                EXPECT_EQ(levelLoads, loads);
                EXPECT_NE(Opened<UI::LevelsMenuDialog>(ViewName::LevelsMenu), nullptr);
                co_await Tap_co(menu->Items()[1]->button.Get(), "level 14");
                co_await Wait_co(1);
                EXPECT_EQ(levelLoads, loads + 1);
                EXPECT_EQ(PlayerData()->LastLevel(), 13);
                EXPECT_EQ(Opened<UI::LevelsMenuDialog>(ViewName::LevelsMenu), nullptr);
            }
        }

        // Enough play: the next win asks for a rating; the top star opens the store page.
        {
            SCOPED_TRACE("rate us");
            EXPECT_TRUE(PlayerData()->CanShowRateUs());
            co_await Win_co();
            auto* victory = Opened<UI::VictoryDialog>(ViewName::VictoryDialog);
            EXPECT_NE(victory, nullptr);
            if (victory) co_await Tap_co(victory->nextButton.Get(), "next");
            co_await Wait_co(0.6);
            auto* rate = Opened<UI::RateUsDialog>(ViewName::RateUsDialog);
            EXPECT_NE(rate, nullptr);
            if (rate) {
                Engine::UrlOpener::ClearOpened();
                co_await Tap_co(rate->starButtons[4].Get(), "fifth star");
                co_await Tap_co(rate->buttonRate->GetComponent<Engine::Button>(), "rate");
                co_await Wait_co(0.6);
                EXPECT_EQ(Engine::UrlOpener::Opened(),
                    std::vector<std::string>{"market://details?id=" + Engine::DeviceInfo::PackageIdentifier()});
                EXPECT_TRUE(PlayerData()->IsGameRated());
                EXPECT_EQ(Opened<UI::RateUsDialog>(ViewName::RateUsDialog), nullptr);
            }
        }
        if (self) Finish();
    }
};

TEST(DialogFlows, EveryPlayerFacingFlowByScriptedTaps) { RunFlow<FlowDriver>("dialog_flows", 7, 300); }

}  // namespace
