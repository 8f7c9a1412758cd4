/*
 * Declares the abstract receiver that AnalyticsService drives: it holds pointers of this type and
 * calls the matching operation on each one for every event. Implementations are attached as
 * components by AnalyticsService::Run or appended through AddProvider.
 */
#pragma once
// One back-end of the framework's analytics: the service's vocabulary, TutorialStep with the
// average frame rate added.

#include "core/analytics/analytics_vocabulary.h"

#include <string>

namespace Core::Services {

// Every operation is pure virtual, so a new event needs an implementation in each concrete
// provider; a class that lacks one stays abstract and cannot be created by AddComponent.
class IAnalyticsProvider {
public:
    virtual ~IAnalyticsProvider() = default;
    // AnalyticsService::Run calls this once all of its own providers are attached, before it
    // returns. AddProvider does not call it.
    virtual void Initialize() = 0;
    // Here and below, text arrives as a reference to the caller's string. A provider that sends
    // later has to copy it, because the reference is only good for the duration of the call.
    virtual void BuyChestInShop(const std::string& chestName) = 0;
    virtual void Revenue(const std::string& productId, int count, float cost) = 0;
    virtual void GetNewItem(const std::string& itemName) = 0;
    virtual void UpgradeItem(const std::string& itemName, int levelUpgrade) = 0;
    virtual void SetUserFirstLoginDate() = 0;
    virtual void SetUserLastLoginDate() = 0;
    virtual void SetUserLevel(int value) = 0;
    virtual void SetUserExp(int value) = 0;
    virtual void SetUserRaiting(int value) = 0;
    virtual void SetUserRank(int value) = 0;
    virtual void AddMatchResult(const std::string& arena, bool withBot, int rank) = 0;
    virtual void AddMatchEnter(const std::string& arena, bool withBot, int rank) = 0;
    virtual void AddMatchFirstSpawn(const std::string& arena, bool withBot, int rank, const std::string& itemName) = 0;
    virtual void AddVictoryArena(const std::string& arena, int side, bool withBot, int rank) = 0;
    virtual void AddSpawnItem(const std::string& itemName, int upgradeLevel, int side, bool withBot, int rank) = 0;
    virtual void AddVictoryItem(const std::string& itemName, int upgradeLevel, int side, bool withBot, int rank) = 0;
    virtual void SetCoins(int count) = 0;
    virtual void SetGems(int count) = 0;
    // Gains take an IncomeMoneyReasons and the Spent operations an OutcomeMoneyReasons; as scoped
    // enums they cannot be mixed up without a cast.
    virtual void AddCoins(int count, IncomeMoneyReasons reason) = 0;
    virtual void AddGems(int count, IncomeMoneyReasons reason) = 0;
    virtual void AddSkillPoints(int count, IncomeMoneyReasons reason) = 0;
    virtual void SpentCoins(int count, int deltaCount, OutcomeMoneyReasons reason) = 0;
    virtual void SpentGems(int count, int deltaCount, OutcomeMoneyReasons reason) = 0;
    virtual void SpentSkillPoints(int count, int deltaCount, OutcomeMoneyReasons reason) = 0;
    // The fps value is the rounded result of AnalyticsService::GetAverageFPS, and is 0 when no
    // frame time has been recorded.
    virtual void TutorialStep(const std::string& stepName, int stepIndex, int fps) = 0;
    virtual void EnterNameStep() = 0;
    virtual void TutorialFinish() = 0;
    virtual void PlayerBattleFinish() = 0;
    virtual void SendItemInfo() = 0;
    virtual void GameLoader(int step) = 0;
    virtual void GameLoaderMessage(const std::string& message) = 0;
    virtual void Matchmaking(int waitTime, MatchMakingResult result) = 0;
    virtual void GetChest(const std::string& chestName) = 0;
    virtual void OpenChest(const std::string& chestName) = 0;
    virtual void GetCards(const std::string& itemName, int count, const std::string& source) = 0;
    virtual void VideoAdsWatch(const std::string& source, const std::string& result) = 0;
    virtual void SkillTreeUpgrade(const std::string& skillName, const std::string& branchName, int level) = 0;
    virtual void Transaction(const std::string& productId, const std::string& currency, float price) = 0;
};

}  // namespace Core::Services
