/*
 * Checks that the analytics service passes each operation on to its providers in order, and that
 * it derives frame rates from the durations of recent frames. A recording provider turns calls
 * into text, so whole sequences can be compared at once. No App is started here; the tests call
 * Run themselves, which attaches the built-in providers before the recording ones are added. The
 * two halves meet in TutorialStep, where the service adds a frame rate to what the caller passed.
 */
#include "core/analytics/framework_analytics_service.h"

#include "core/analytics/analytics_providers.h"
#include "core/analytics/analytics_subsystem.h"
#include "core_fixture.h"
#include "engine/game_object.h"

namespace {

using namespace Core::Services;

// Records each call it receives as "Operation(args)".
class RecordingProvider final : public IAnalyticsProvider {
public:
    std::vector<std::string> calls;
    // The fan-out test expects no such entry: a provider added after Run receives operations but
    // is not initialised.
    void Initialize() override { calls.push_back("initialize"); }
    void BuyChestInShop(const std::string& c) override { calls.push_back("BuyChestInShop(" + c + ")"); }
    void Revenue(const std::string& p, int n, float c) override
    {
        // The price is written in whole hundredths to keep float digits out of the text: 1.99
        // becomes 199. The cast cuts off and does not round, so a product just below a whole
        // number would come out one lower.
        calls.push_back("Revenue(" + p + "," + std::to_string(n) + "," + std::to_string(static_cast<int>(c * 100)) + ")");
    }
    // Operations with an empty body leave no entry. A test that wants to check one of them must
    // first make it record, or it will see nothing even when the call arrives.
    void GetNewItem(const std::string&) override { }
    void UpgradeItem(const std::string&, int) override { }
    void SetUserFirstLoginDate() override { calls.push_back("SetUserFirstLoginDate()"); }
    void SetUserLastLoginDate() override { }
    void SetUserLevel(int v) override { calls.push_back("SetUserLevel(" + std::to_string(v) + ")"); }
    void SetUserExp(int) override { }
    void SetUserRaiting(int) override { }
    void SetUserRank(int) override { }
    void AddMatchResult(const std::string&, bool, int) override { }
    void AddMatchEnter(const std::string&, bool, int) override { }
    void AddMatchFirstSpawn(const std::string&, bool, int, const std::string&) override { }
    void AddVictoryArena(const std::string&, int, bool, int) override { }
    void AddSpawnItem(const std::string&, int, int, bool, int) override { }
    void AddVictoryItem(const std::string&, int, int, bool, int) override { }
    void SetCoins(int) override { }
    void SetGems(int) override { }
    void AddCoins(int n, IncomeMoneyReasons r) override
    {
        // The reason is written as its enum number, so in "AddCoins(10,10)" the first 10 is the
        // amount and the second is MatchEnd.
        calls.push_back("AddCoins(" + std::to_string(n) + "," + std::to_string(static_cast<int>(r)) + ")");
    }
    void AddGems(int, IncomeMoneyReasons) override { }
    void AddSkillPoints(int, IncomeMoneyReasons) override { }
    void SpentCoins(int, int, OutcomeMoneyReasons) override { }
    void SpentGems(int, int, OutcomeMoneyReasons) override { }
    void SpentSkillPoints(int, int, OutcomeMoneyReasons) override { }
    // Takes one value more than the caller gives: the service fills in fps itself.
    void TutorialStep(const std::string& s, int i, int fps) override
    {
        calls.push_back("TutorialStep(" + s + "," + std::to_string(i) + "," + std::to_string(fps) + ")");
    }
    void EnterNameStep() override { }
    void TutorialFinish() override { }
    void PlayerBattleFinish() override { }
    void SendItemInfo() override { }
    void GameLoader(int) override { }
    void GameLoaderMessage(const std::string&) override { }
    void Matchmaking(int w, MatchMakingResult r) override
    {
        calls.push_back("Matchmaking(" + std::to_string(w) + "," + std::to_string(static_cast<int>(r)) + ")");
    }
    void GetChest(const std::string&) override { }
    void OpenChest(const std::string&) override { }
    void GetCards(const std::string&, int, const std::string&) override { }
    void VideoAdsWatch(const std::string& s, const std::string& r) override
    {
        calls.push_back("VideoAdsWatch(" + s + "," + r + ")");
    }
    void SkillTreeUpgrade(const std::string&, const std::string&, int) override { }
    void Transaction(const std::string&, const std::string&, float) override { }
};

class FrameworkAnalyticsTest : public CoreTest {
protected:
    void SetUp() override
    {
        CoreTest::SetUp();
        // A plain object that merely carries the name App; App::Instance is not set by it. The
        // subsystem makes its service on creation, so it can be fetched right after AddComponent.
        Engine::GameObject* app = Engine::GameObject::Create("App");
        subsystem = app->AddComponent<Core::Subsystems::AnalyticsSubsystem>();
        service = subsystem->GetAnalyticsService();
    }
    Core::Subsystems::AnalyticsSubsystem* subsystem = nullptr;
    AnalyticsService* service = nullptr;
};

TEST_F(FrameworkAnalyticsTest, RunAttachesTheThreeEmptyProvidersInOrderAndInitialisesThem)
{
    ASSERT_NE(service, nullptr);
    service->Run();
    // Fatal on purpose, since the casts below index elements 0 to 2.
    ASSERT_EQ(service->Providers().size(), 3u);
    EXPECT_NE(dynamic_cast<AppsFlyerProvider*>(service->Providers()[0]), nullptr);
    EXPECT_NE(dynamic_cast<AmplitudeProvider*>(service->Providers()[1]), nullptr);
    auto* yandex = dynamic_cast<YandexMetricaProvider*>(service->Providers()[2]);
    ASSERT_NE(yandex, nullptr);
    EXPECT_EQ(service->GetStatus(), ServiceStatus::Running);
    // Run only begins the activation of this provider; it is complete one frame later.
    EXPECT_FALSE(yandex->Activated());
    RunFrames(1);
    EXPECT_TRUE(yandex->Activated());
    EXPECT_TRUE(yandex->Parameters().empty());
    EXPECT_EQ(YandexMetricaProvider::IncomeItemId(IncomeMoneyReasons::IapShop), "");
    service->BuyChestInShop("gold");  // the empty providers take every call without effect
}

TEST_F(FrameworkAnalyticsTest, EveryOperationFansOutToEachProviderInOrder)
{
    service->Run();
    // AddProvider takes references and later calls go to these very objects, so they must live
    // until the last operation below.
    RecordingProvider first, second;
    service->AddProvider(first);
    service->AddProvider(second);
    // Fills the history of 100 frames with 0.05 s each. Both the current and the average rate are
    // then 20, which is the last value expected in TutorialStep.
    for (int i = 0; i < 100; ++i) RunFrames(1, 0.05);  // 20 frames a second
    service->BuyChestInShop("gold");
    service->Revenue("pack", 2, 1.99f);
    service->SetUserFirstLoginDate();
    service->SetUserLevel(5);
    service->AddCoins(10, IncomeMoneyReasons::MatchEnd);
    service->Matchmaking(12, MatchMakingResult::Left);
    service->TutorialStep("jump", 1);
    service->VideoAdsWatch("revive", "watched");
    const std::vector<std::string> expected
        = {"BuyChestInShop(gold)", "Revenue(pack,2,199)", "SetUserFirstLoginDate()", "SetUserLevel(5)",
            "AddCoins(10,10)", "Matchmaking(12,1)", "TutorialStep(jump,1,20)", "VideoAdsWatch(revive,watched)"};
    EXPECT_EQ(first.calls, expected);
    EXPECT_EQ(second.calls, expected);
}

// One row of the frame-rate table: the frames are run group by group in the given order, and both
// rates are read after the last one.
struct FpsCase {
    const char* label;
    std::vector<std::pair<double, int>> frames;  // (duration, count)
    float timeScale;
    int current;
    int average;
};

TEST_F(FrameworkAnalyticsTest, FrameRatesFromTheHistoryOfOneHundredFrames)
{
    // The current rate is 1 divided by the last duration; the average is 100 divided by the sum of
    // the history. Ten frames of 0.1 s sum to 1 s, and the unwritten slots add nothing, so the
    // average is 100. Fifty of 0.1 s and fifty of 0.02 s sum to 6 s: 100 / 6 = 16.7, rounded to
    // 17. A sum of zero gives 0.
    const std::vector<FpsCase> cases = {
        {"nothing recorded", {}, 1.0f, 0, 0},
        {"a full history at 30", {{1.0 / 30, 100}}, 1.0f, 30, 30},
        {"unwritten slots count as zero", {{0.1, 10}}, 1.0f, 10, 100},
        {"the ring keeps the last hundred", {{0.1, 100}, {0.02, 100}}, 1.0f, 50, 50},
        {"half and half", {{0.1, 50}, {0.02, 50}}, 1.0f, 50, 17},
        {"time standing still", {{0.05, 5}}, 0.0f, 0, 0},
    };
    for (const FpsCase& c : cases) {
        SCOPED_TRACE(c.label);
        // Set before the frames run, because the history holds scaled time: at scale 0 each frame
        // counts as 0 s and both rates are 0.
        Engine::Time::SetTimeScale(c.timeScale);
        // A fresh service: an empty history.
        Engine::GameObject* o = Engine::GameObject::Create("Analytics");
        auto* s = o->AddComponent<AnalyticsService>();
        for (const auto& [dt, count] : c.frames) RunFrames(count, dt);
        EXPECT_EQ(s->GetCurrentFPS(), c.current);
        EXPECT_EQ(s->GetAverageFPS(), c.average);
        // The frame after Destroy lets the old service go before the next row creates its own.
        Engine::GameObject::Destroy(o);
        RunFrames(1);
        Engine::Time::SetTimeScale(1);
    }
}

}  // namespace
