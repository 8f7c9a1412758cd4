// The lose dialog's revive played end to end in process (see flow_driver.h), with the house-ad
// stand-in and the network stand-in set through their development files in the data folder:
//   - a rewarded video held open ten seconds: the hero revives when the reward comes, and its
//     2.4 s of invulnerability run from the moment the player has the screen back;
//   - a rewarded ad that failed to load just before the death, healed during the offer, loads
//     while the offer is open (the dialog does not hold game time);
//   - a video that fails to display says "no video" at the first tap;
//   - a first launch offline reaches the game; a revive tapped offline says "no video" at once;
//     when the connection returns the rewarded ad is offered, and analytics follow the flag.
// The deaths are the hero's own PlayerDied announcement, sent as its death animation would.

#include "flow_driver.h"

#include "core/notifications/notification_params.h"
#include "game/death_cause.h"
#include "game/player.h"
#include "integration/ads/i_ads_service.h"
#include "integration/subsystem/integration_subsystem.h"
#include "integration/utils/internet_status_service.h"
#include "sdk/ads/house_ads_sdk.h"
#include "startup/no_internet_dialog.h"
#include "ui/lose_dialog.h"

#include "engine/time.h"

#include <fstream>
#include <sstream>

namespace {

using Core::Notifications::NotificationParams;
using Core::Notifications::NotificationType;
using UI::ViewName;
using namespace Flow;

namespace Integration = Orbel::Client::Integration::Runtime;

Integration::Ads::IAdsService* Ads() { return Integration::Subsystem::IntegrationSubsystem::Instance()->AdsService(); }
Player* Hero() { return Engine::World::Current().FindObjectOfType<Player>(); }
UI::LoseDialog* Lose() { return Opened<UI::LoseDialog>(ViewName::LoseDialog); }
bool NoVideoShown()
{
    UI::LoseDialog* lose = Lose();
    return lose && lose->videoNotReady && lose->videoNotReady->ActiveSelf();
}

void Write(const std::filesystem::path& file, const std::string& text)
{
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file) << text;
}

// House ads that answer fast; the rewarded video pays after five seconds.
std::string HouseAds(const char* rewardedFailure)
{
    return fmt::format(R"({{"initDelaySeconds":0.2,
        "interstitial":{{"fillRate":1,"latencySeconds":0.2,"failure":"none","countdownSeconds":5}},
        "rewarded":{{"fillRate":1,"latencySeconds":0.2,"failure":"{}","countdownSeconds":5}}}})",
        rewardedFailure);
}

// Runs a flow with the house ads of HouseAds(rewardedFailure) in its data folder.
template <class Flow>
void RunWithAds(const std::string& name, const char* rewardedFailure, int seconds,
    const std::function<void(const std::filesystem::path&)>& more = nullptr,
    const std::function<void(const std::filesystem::path&)>& inspect = nullptr)
{
    RunFlow<Flow>(
        name, 3, seconds,
        [&](const std::filesystem::path& data) {
            Write(data / "sdk" / "house_ads.json", HouseAds(rewardedFailure));
            if (more) more(data);
        },
        inspect);
}

// Starts the game, plays the flow's Scenario_co and ends the run.
class ReviveFlow : public ScriptedFlow {
protected:
    virtual Engine::Routine Scenario_co() = 0;

    Engine::Routine Play_co() final
    {
        Engine::WeakRef<ReviveFlow> self(this);
        bool started = false;
        co_await StartGame_co(&started);
        if (started) co_await Scenario_co();
        if (self) Finish();
    }

    // The hero dies and the lose dialog's offer stands open.
    Engine::Routine Die_co()
    {
        Core::App::Instance->Dispatch(NotificationType::PlayerDied, NotificationParams::Get(DeathCause::Enemy));
        EXPECT_NE(Lose(), nullptr);
        co_await Wait_co(0.5);
    }
};

// ---- The reward under a video held open --------------------------------------------------

class HeldVideoFlow final : public ReviveFlow {
    Engine::Routine Scenario_co() override
    {
        co_await WaitFor_co([] { return Ads()->IsRewardVideoReady(); }, 10, "a rewarded video");
        co_await Die_co();
        if (UI::LoseDialog* lose = Lose()) co_await Tap_co(lose->reviveButton.Get(), "revive");
        auto& sdk = Sdk::Ads::HouseAdsSdk::Shared();
        EXPECT_TRUE(sdk.IsShowingFullscreenAd());
        const float gameTime = Engine::Time::GetTime();
        // The player keeps the video up for ten seconds; the reward comes after five.
        co_await Wait_co(10);
        EXPECT_TRUE(sdk.IsRewardEarned());
        EXPECT_EQ(Lose(), nullptr) << "the reward closed the dialog";
        EXPECT_TRUE(level->Revived());
        EXPECT_EQ(Engine::Time::GetTime(), gameTime) << "game time stood still under the video";
        EXPECT_NE(Hero(), nullptr);
        if (!Hero()) co_return;
        EXPECT_TRUE(Hero()->Invulnerable());
        // The close corner, as the player taps it.
        Script(fmt::format(R"({{"frame":{},"tap":[496,44]}})", Engine::World::Current().FrameCount() + 2), "close");
        co_await Wait_co(0.2);
        EXPECT_FALSE(sdk.IsShowingFullscreenAd());
        co_await Wait_co(2.1);
        EXPECT_TRUE(Hero()->Invulnerable()) << "2.3 s after the close";
        EXPECT_NE(Hero()->State(), PlayerState::Dead);
        co_await Wait_co(0.4);
        EXPECT_FALSE(Hero()->Invulnerable()) << "2.7 s after the close";
    }
};

TEST(ReviveFlows, AVideoHeldOpenLeavesTheRevivedHeroItsFullInvulnerabilityAfterTheClose)
{
    RunWithAds<HeldVideoFlow>("held_video", "none", 120);
}

// ---- A failed load healed during the offer -------------------------------------------------

class HealedDuringTheOfferFlow final : public ReviveFlow {
    Engine::Routine Scenario_co() override
    {
        co_await Wait_co(2);
        EXPECT_FALSE(Ads()->IsRewardVideoReady()) << "no fill";
        co_await Die_co();
        auto& sdk = Sdk::Ads::HouseAdsSdk::Shared();
        Sdk::Ads::HouseAdsSettings healed = sdk.GetSettings();
        healed.rewarded.failure = Sdk::Ads::HouseAdFailure::None;
        sdk.SetSettings(healed);
        bool ready = false;
        co_await WaitFor_co([] { return Ads()->IsRewardVideoReady(); }, 4, "the retried load", &ready);
        EXPECT_NE(Lose(), nullptr) << "the offer is still open";
        if (UI::LoseDialog* lose = Lose(); lose && ready) {
            EXPECT_TRUE(lose->_revivePanel->ActiveSelf());
            co_await Tap_co(lose->reviveButton.Get(), "revive");
            EXPECT_TRUE(sdk.IsShowingFullscreenAd());
            EXPECT_FALSE(NoVideoShown());
        }
    }
};

TEST(ReviveFlows, ARewardedAdHealedDuringTheOfferLoadsWhileItIsOpen)
{
    RunWithAds<HealedDuringTheOfferFlow>("healed_offer", "no_fill", 60);
}

// ---- A display failure ---------------------------------------------------------------------

class DisplayFailureFlow final : public ReviveFlow {
    Engine::Routine Scenario_co() override
    {
        co_await WaitFor_co([] { return Ads()->IsRewardVideoReady(); }, 10, "a rewarded video");
        co_await Die_co();
        if (UI::LoseDialog* lose = Lose()) co_await Tap_co(lose->reviveButton.Get(), "revive");
        EXPECT_TRUE(NoVideoShown()) << "said at the first tap";
        EXPECT_NE(Lose(), nullptr);
    }
};

TEST(ReviveFlows, AVideoThatFailsToDisplaySaysNoVideoAtTheFirstTap)
{
    RunWithAds<DisplayFailureFlow>("display_fail", "display_fail", 60);
}

// ---- The keys on the lose dialog ------------------------------------------------------------

class LoseKeysFlow final : public ReviveFlow {
    void Press(const char* key)
    {
        Script(fmt::format(R"({{"frame":{},"key":"{}"}})", Engine::World::Current().FrameCount() + 2, key), key);
    }

    int loads = 0;

    Engine::Routine Scenario_co() override
    {
        Core::App::Instance->Subscribe(NotificationType::LoadLevel,
            Core::Notifications::NotificationHandler::Function(
                [this](NotificationType, const Core::Notifications::NotificationParamsPtr&) { ++loads; }));
        co_await Die_co();
        // The revive panel: neither key answers it.
        for (const char* key : {"Escape", "Return"}) {
            Press(key);
            co_await Wait_co(0.3);
            EXPECT_NE(Lose(), nullptr) << key;
        }
        co_await WaitFor_co([] { return Lose() && Lose()->_restartPanel->ActiveSelf(); }, 6, "the restart panel");
        // The restart panel: Escape does nothing, Enter restarts.
        Press("Escape");
        co_await Wait_co(0.3);
        EXPECT_NE(Lose(), nullptr);
        EXPECT_EQ(loads, 0);
        Press("Return");
        co_await Wait_co(0.6);
        EXPECT_EQ(Lose(), nullptr);
        EXPECT_EQ(loads, 1);
    }
};

TEST(ReviveFlows, OnTheLoseDialogOnlyEnterOnTheRestartPanelAnswers)
{
    RunWithAds<LoseKeysFlow>("lose_keys", "none", 60);
}

// ---- Offline, then back ----------------------------------------------------------------------

constexpr double BACK_ONLINE = 40;  // seconds after start-up

class OfflineFlow final : public ReviveFlow {
    Engine::Routine Scenario_co() override
    {
        EXPECT_EQ(Opened<UI::NoInternetDialog>(ViewName::NoInternet), nullptr);
        auto* monitor = Integration::Utils::InternetStatusService::Instance();
        EXPECT_NE(monitor, nullptr);
        if (!monitor) co_return;
        EXPECT_FALSE(monitor->IsConnectedToInternet());
        co_await Wait_co(3);
        co_await Die_co();
        if (UI::LoseDialog* lose = Lose()) co_await Tap_co(lose->reviveButton.Get(), "revive offline");
        EXPECT_TRUE(NoVideoShown()) << "said at once";
        EXPECT_FALSE(Sdk::Ads::HouseAdsSdk::Shared().IsShowingFullscreenAd());
        if (UI::LoseDialog* lose = Lose()) co_await Tap_co(lose->noThanksButton.Get(), "no thanks");
        co_await WaitFor_co([] { return Playing(); }, 3, "the level again");

        co_await WaitFor_co([] { return Engine::Time::RealtimeSinceStartup() > BACK_ONLINE; }, 60, "back online");
        co_await WaitFor_co([monitor] { return monitor->IsConnectedToInternet(); }, 10, "the monitor sees it");
        co_await WaitFor_co([] { return Ads()->IsRewardVideoReady(); }, 10, "a rewarded video");
        co_await Die_co();
        if (UI::LoseDialog* lose = Lose()) co_await Tap_co(lose->reviveButton.Get(), "revive online");
        EXPECT_TRUE(Sdk::Ads::HouseAdsSdk::Shared().IsShowingFullscreenAd());
    }
};

TEST(ReviveFlows, OfflineAtFirstLaunchThenBackMidLevel)
{
    RunWithAds<OfflineFlow>(
        "offline", "none", 120,
        [](const std::filesystem::path& data) {
            Write(data / "sdk" / "network.json",
                fmt::format(R"({{"reachable":false,"changes":[{{"atSeconds":{},"reachable":true}}]}})", BACK_ONLINE));
        },
        [](const std::filesystem::path& data) {
            // The rewarded offers as analytics saw them: refused offline, shown online.
            std::ifstream in(data / "analytics" / "appmetrica.jsonl");
            std::vector<std::string> offers;
            for (std::string line; std::getline(in, line);) {
                auto json = nlohmann::json::parse(line, nullptr, false);
                if (json.is_discarded() || json.value("event", "") != "video_ads_available") continue;
                const auto& p = json["parameters"];
                if (p.value("ad_type", "") != "rewarded") continue;
                offers.push_back(p.value("result", "") + (p.value("connection", false) ? " online" : " offline"));
            }
            EXPECT_EQ(offers, (std::vector<std::string>{"not_available offline", "success online"}));
        });
}

}  // namespace
