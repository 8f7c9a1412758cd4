#pragma once
// Core::Services::AnalyticsService: the framework's analytics fan-out. Run attaches the three
// providers (AppsFlyer, Amplitude, YandexMetrica, all without a back-end in this game) and every
// event operation calls the same operation on each provider, in order. Every frame it records
// the frame's duration (scaled game time) in a ring of 100, from which it computes frames per
// second. Created by the AnalyticsSubsystem, injected as IAnalyticsService.

#include "core/analytics/i_analytics_provider.h"
#include "core/analytics/i_framework_analytics_service.h"
#include "core/attributes/injection_alias.h"
#include "core/services/service.h"

#include <array>
#include <cstdint>
#include <vector>

namespace Core::Services {

class AnalyticsService final : public Service, public IAnalyticsService {
    CORE_INJECTION_ALIAS(IAnalyticsService)

public:
    static constexpr std::size_t HISTORY_SIZE = 100;

    void Run() override;
    void Update() override;
    void BuyChestInShop(const std::string& chestName) override;
    void Revenue(const std::string& productId, int count, float cost) override;
    void GetNewItem(const std::string& itemName) override;
    void UpgradeItem(const std::string& itemName, int levelUpgrade) override;
    void SetUserFirstLoginDate() override;
    void SetUserLastLoginDate() override;
    void SetUserLevel(int value) override;
    void SetUserExp(int value) override;
    void SetUserRaiting(int value) override;
    void SetUserRank(int value) override;
    void AddMatchResult(const std::string& arena, bool withBot, int rank) override;
    void AddMatchEnter(const std::string& arena, bool withBot, int rank) override;
    void AddMatchFirstSpawn(const std::string& arena, bool withBot, int rank, const std::string& itemName) override;
    void AddVictoryArena(const std::string& arena, int side, bool withBot, int rank) override;
    void AddSpawnItem(const std::string& itemName, int upgradeLevel, int side, bool withBot, int rank) override;
    void AddVictoryItem(const std::string& itemName, int upgradeLevel, int side, bool withBot, int rank) override;
    void SetCoins(int count) override;
    void SetGems(int count) override;
    void AddCoins(int count, IncomeMoneyReasons reason) override;
    void AddGems(int count, IncomeMoneyReasons reason) override;
    void AddSkillPoints(int count, IncomeMoneyReasons reason) override;
    void SpentCoins(int count, int deltaCount, OutcomeMoneyReasons reason) override;
    void SpentGems(int count, int deltaCount, OutcomeMoneyReasons reason) override;
    void SpentSkillPoints(int count, int deltaCount, OutcomeMoneyReasons reason) override;
    void TutorialStep(const std::string& stepName, int stepIndex) override;
    void EnterNameStep() override;
    void TutorialFinish() override;
    void PlayerBattleFinish() override;
    void SendItemInfo() override;
    void GameLoader(int step) override;
    void GameLoaderMessage(const std::string& message) override;
    void Matchmaking(int waitTime, MatchMakingResult result) override;
    void GetChest(const std::string& chestName) override;
    void OpenChest(const std::string& chestName) override;
    void GetCards(const std::string& itemName, int count, const std::string& source) override;
    void VideoAdsWatch(const std::string& source, const std::string& result) override;
    void SkillTreeUpgrade(const std::string& skillName, const std::string& branchName, int level) override;
    void Transaction(const std::string& productId, const std::string& currency, float price) override;
    int GetCurrentFPS() const override;
    int GetAverageFPS() const override;

    const std::vector<IAnalyticsProvider*>& Providers() const { return _providers; }
    // Appends one more destination (tests, and a back-end added later).
    void AddProvider(IAnalyticsProvider& provider) { _providers.push_back(&provider); }

private:
    template <class F> void ForEachProvider(F&& call);

    std::vector<IAnalyticsProvider*> _providers;
    std::array<float, HISTORY_SIZE> _deltaTimeHistory{};
    std::int32_t _deltaTimeHistoryIndex = 0;
};

}  // namespace Core::Services
