/*
 * One component class overrides the provider interface with empty bodies, and three final classes
 * derive from it. Two of them add nothing and differ only in type. The third replaces Initialize
 * with one that starts a coroutine to set a flag, and declares a settings pointer for injection;
 * its event methods stay the inherited empty ones.
 */
#pragma once
// The framework analytics' three providers. None has a back-end in this game: every operation
// does nothing. YandexMetricaProvider marks itself activated one frame after initialize.

#include "core/analytics/i_analytics_provider.h"
#include "core/attributes/injectable.h"
#include "core/settings/application_settings.h"
#include "engine/component.h"

#include <map>
#include <string>

namespace Core::Services {

// A provider with no back-end: every operation does nothing.
class SilentAnalyticsProvider : public Engine::Component, public IAnalyticsProvider, public Attributes::Injectable {
public:
    // The parameters are unnamed because no body reads them. The signatures still have to match
    // the interface, or `override` stops the build.
    void Initialize() override { }
    void BuyChestInShop(const std::string&) override { }
    void Revenue(const std::string&, int, float) override { }
    void GetNewItem(const std::string&) override { }
    void UpgradeItem(const std::string&, int) override { }
    void SetUserFirstLoginDate() override { }
    void SetUserLastLoginDate() override { }
    void SetUserLevel(int) override { }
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
    void AddCoins(int, IncomeMoneyReasons) override { }
    void AddGems(int, IncomeMoneyReasons) override { }
    void AddSkillPoints(int, IncomeMoneyReasons) override { }
    void SpentCoins(int, int, OutcomeMoneyReasons) override { }
    void SpentGems(int, int, OutcomeMoneyReasons) override { }
    void SpentSkillPoints(int, int, OutcomeMoneyReasons) override { }
    void TutorialStep(const std::string&, int, int) override { }
    void EnterNameStep() override { }
    void TutorialFinish() override { }
    void PlayerBattleFinish() override { }
    void SendItemInfo() override { }
    void GameLoader(int) override { }
    void GameLoaderMessage(const std::string&) override { }
    void Matchmaking(int, MatchMakingResult) override { }
    void GetChest(const std::string&) override { }
    void OpenChest(const std::string&) override { }
    void GetCards(const std::string&, int, const std::string&) override { }
    void VideoAdsWatch(const std::string&, const std::string&) override { }
    void SkillTreeUpgrade(const std::string&, const std::string&, int) override { }
    void Transaction(const std::string&, const std::string&, float) override { }
};

// Empty, but a type of its own, so code can tell this provider from the others.
class AppsFlyerProvider final : public SilentAnalyticsProvider { };

class AmplitudeProvider final : public SilentAnalyticsProvider { };

class YandexMetricaProvider final : public SilentAnalyticsProvider {
public:
    // Returns before activation is complete: Activated() turns true only when the coroutine
    // resumes on the next frame.
    void Initialize() override;

    bool Activated() const { return _activated; }
    // The parameter map of an event (empty: there is no back-end to send it to).
    std::map<std::string, std::string> Parameters() const { return {}; }
    // The reason is ignored: every value gives an empty string, so the result cannot tell two
    // reasons apart.
    static std::string IncomeItemId(IncomeMoneyReasons) { return {}; }
    static std::string OutcomeItemId(OutcomeMoneyReasons) { return {}; }

    void DeclareInjections(Attributes::InjectionDeclaration& inject) const override;

private:
    Engine::Routine Activate_co();

    // Not owned by this class. Null until injection sets it, so code that reads it earlier has to
    // allow for null.
    Settings::ApplicationSettings* _applicationSettings = nullptr;
    // Set by Activate_co and not cleared afterwards; a second Initialize only sets it to true
    // again.
    bool _activated = false;
};

}  // namespace Core::Services
