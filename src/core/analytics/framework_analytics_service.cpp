/*
 * Fans each analytics event out to a list of providers and measures the frame rate from recorded
 * frame times. Run fills the list and initializes the providers; from then on an event method
 * wraps its arguments in a lambda and ForEachProvider applies it to each entry in list order.
 * Events are neither stored nor queued, so one sent while the list is empty reaches nobody. Update
 * feeds a separate ring of frame durations, and the two meet only in TutorialStep, which adds the
 * average frame rate to the event.
 */
#include "core/analytics/framework_analytics_service.h"

#include "core/analytics/analytics_providers.h"
#include "engine/game_object.h"
#include "engine/time.h"

#include <cmath>

namespace Core::Services {

// Calls synchronously, so the lambdas below may capture their arguments by reference: they are
// finished before the event method returns. A provider must not append to the list from inside a
// call, since growing the vector invalidates the iterators of this loop. The template is private
// and defined here, which is enough because its callers are all in this source file.
template <class F> void AnalyticsService::ForEachProvider(F&& call)
{
    for (IAnalyticsProvider* provider : _providers) call(*provider);
}

void AnalyticsService::Run()
{
    // The base class runs first, before any provider exists.
    Service::Run();
    IAnalyticsProvider* appsFlyer = GetGameObject().AddComponent<AppsFlyerProvider>();
    IAnalyticsProvider* amplitude = GetGameObject().AddComponent<AmplitudeProvider>();
    IAnalyticsProvider* yandexMetrica = GetGameObject().AddComponent<YandexMetricaProvider>();
    // Assignment replaces the whole list, so a provider appended with AddProvider has to be added
    // after Run to stay in it. The order written here is the order in which events are delivered.
    _providers = {appsFlyer, amplitude, yandexMetrica};
    // A second pass, so that all three components are attached and listed before the first
    // Initialize is called. A provider appended later through AddProvider gets no Initialize from
    // here.
    for (IAnalyticsProvider* provider : _providers) provider->Initialize();
}

// Records one duration per call and overwrites the oldest once the ring has gone round.
void AnalyticsService::Update()
{
    // The index moves before the write, so between frames it names the newest entry, which
    // GetCurrentFPS relies on. It stays within 0 to 99: the first call writes slot 1, and after
    // slot 99 comes (99 + 1) % 100 = 0.
    _deltaTimeHistoryIndex = (_deltaTimeHistoryIndex + 1) % static_cast<std::int32_t>(HISTORY_SIZE);
    _deltaTimeHistory[static_cast<std::size_t>(_deltaTimeHistoryIndex)] = Engine::Time::DeltaTime();
}

int AnalyticsService::GetCurrentFPS() const
{
    // The newest entry only, so the result can jump from frame to frame: 0.04 s gives 25, and 0.03
    // s gives 33.3, rounded to 33. Before the first Update this slot still holds its initial zero
    // and the result is 0.
    float last = _deltaTimeHistory[static_cast<std::size_t>(_deltaTimeHistoryIndex)];
    // A frame of no game time (time scale 0) has no rate.
    return last > 0 ? static_cast<int>(std::lround(1.0f / last)) : 0;
}

int AnalyticsService::GetAverageFPS() const
{
    // Frame count over total time, not the mean of the single rates, so long frames weigh in by
    // their duration. With the ring full, 100 frames of 0.02 s add up to 2 s and give 50. The sum
    // is rebuilt on each call, which avoids the rounding drift of a running total.
    float sum = 0;
    for (float d : _deltaTimeHistory) sum += d;
    return sum > 0 ? static_cast<int>(std::lround(static_cast<float>(HISTORY_SIZE) / sum)) : 0;
}

void AnalyticsService::BuyChestInShop(const std::string& chestName)
{
    ForEachProvider([&](IAnalyticsProvider& p) { p.BuyChestInShop(chestName); });
}

void AnalyticsService::Revenue(const std::string& productId, int count, float cost)
{
    // The count and the cost are passed on as given; no total is computed here.
    ForEachProvider([&](IAnalyticsProvider& p) { p.Revenue(productId, count, cost); });
}

void AnalyticsService::GetNewItem(const std::string& itemName)
{
    ForEachProvider([&](IAnalyticsProvider& p) { p.GetNewItem(itemName); });
}

void AnalyticsService::UpgradeItem(const std::string& itemName, int levelUpgrade)
{
    ForEachProvider([&](IAnalyticsProvider& p) { p.UpgradeItem(itemName, levelUpgrade); });
}

void AnalyticsService::SetUserFirstLoginDate()
{
    ForEachProvider([&](IAnalyticsProvider& p) { p.SetUserFirstLoginDate(); });
}

void AnalyticsService::SetUserLastLoginDate()
{
    ForEachProvider([&](IAnalyticsProvider& p) { p.SetUserLastLoginDate(); });
}

void AnalyticsService::SetUserLevel(int value)
{
    ForEachProvider([&](IAnalyticsProvider& p) { p.SetUserLevel(value); });
}

void AnalyticsService::SetUserExp(int value)
{
    ForEachProvider([&](IAnalyticsProvider& p) { p.SetUserExp(value); });
}

void AnalyticsService::SetUserRaiting(int value)
{
    ForEachProvider([&](IAnalyticsProvider& p) { p.SetUserRaiting(value); });
}

void AnalyticsService::SetUserRank(int value)
{
    ForEachProvider([&](IAnalyticsProvider& p) { p.SetUserRank(value); });
}

void AnalyticsService::AddMatchResult(const std::string& arena, bool withBot, int rank)
{
    ForEachProvider([&](IAnalyticsProvider& p) { p.AddMatchResult(arena, withBot, rank); });
}

void AnalyticsService::AddMatchEnter(const std::string& arena, bool withBot, int rank)
{
    ForEachProvider([&](IAnalyticsProvider& p) { p.AddMatchEnter(arena, withBot, rank); });
}

void AnalyticsService::AddMatchFirstSpawn(const std::string& arena, bool withBot, int rank, const std::string& itemName)
{
    ForEachProvider([&](IAnalyticsProvider& p) { p.AddMatchFirstSpawn(arena, withBot, rank, itemName); });
}

void AnalyticsService::AddVictoryArena(const std::string& arena, int side, bool withBot, int rank)
{
    ForEachProvider([&](IAnalyticsProvider& p) { p.AddVictoryArena(arena, side, withBot, rank); });
}

void AnalyticsService::AddSpawnItem(const std::string& itemName, int upgradeLevel, int side, bool withBot, int rank)
{
    // The level, side and rank are all plain ints, so the compiler does not notice if two of them
    // are swapped; keep the order equal to the one in IAnalyticsProvider.
    ForEachProvider([&](IAnalyticsProvider& p) { p.AddSpawnItem(itemName, upgradeLevel, side, withBot, rank); });
}

void AnalyticsService::AddVictoryItem(const std::string& itemName, int upgradeLevel, int side, bool withBot, int rank)
{
    ForEachProvider([&](IAnalyticsProvider& p) { p.AddVictoryItem(itemName, upgradeLevel, side, withBot, rank); });
}

void AnalyticsService::SetCoins(int count)
{
    // No balance is kept in this class. The Set, Add and Spent operations do not call one another,
    // so a caller that wants both the new balance and the change reported has to make both calls.
    ForEachProvider([&](IAnalyticsProvider& p) { p.SetCoins(count); });
}

void AnalyticsService::SetGems(int count)
{
    ForEachProvider([&](IAnalyticsProvider& p) { p.SetGems(count); });
}

void AnalyticsService::AddCoins(int count, IncomeMoneyReasons reason)
{
    ForEachProvider([&](IAnalyticsProvider& p) { p.AddCoins(count, reason); });
}

void AnalyticsService::AddGems(int count, IncomeMoneyReasons reason)
{
    ForEachProvider([&](IAnalyticsProvider& p) { p.AddGems(count, reason); });
}

void AnalyticsService::AddSkillPoints(int count, IncomeMoneyReasons reason)
{
    ForEachProvider([&](IAnalyticsProvider& p) { p.AddSkillPoints(count, reason); });
}

void AnalyticsService::SpentCoins(int count, int deltaCount, OutcomeMoneyReasons reason)
{
    // Two adjacent ints again: the count goes first and deltaCount second, in the same order for
    // coins, gems and skill points.
    ForEachProvider([&](IAnalyticsProvider& p) { p.SpentCoins(count, deltaCount, reason); });
}

void AnalyticsService::SpentGems(int count, int deltaCount, OutcomeMoneyReasons reason)
{
    ForEachProvider([&](IAnalyticsProvider& p) { p.SpentGems(count, deltaCount, reason); });
}

void AnalyticsService::SpentSkillPoints(int count, int deltaCount, OutcomeMoneyReasons reason)
{
    ForEachProvider([&](IAnalyticsProvider& p) { p.SpentSkillPoints(count, deltaCount, reason); });
}

void AnalyticsService::TutorialStep(const std::string& stepName, int stepIndex)
{
    // The only event that gains an argument on the way. The average is computed inside the lambda,
    // once per provider, over whatever the ring holds at that moment.
    ForEachProvider([&](IAnalyticsProvider& p) { p.TutorialStep(stepName, stepIndex, GetAverageFPS()); });
}

void AnalyticsService::EnterNameStep()
{
    ForEachProvider([&](IAnalyticsProvider& p) { p.EnterNameStep(); });
}

void AnalyticsService::TutorialFinish()
{
    ForEachProvider([&](IAnalyticsProvider& p) { p.TutorialFinish(); });
}

void AnalyticsService::PlayerBattleFinish()
{
    ForEachProvider([&](IAnalyticsProvider& p) { p.PlayerBattleFinish(); });
}

void AnalyticsService::SendItemInfo()
{
    ForEachProvider([&](IAnalyticsProvider& p) { p.SendItemInfo(); });
}

void AnalyticsService::GameLoader(int step)
{
    ForEachProvider([&](IAnalyticsProvider& p) { p.GameLoader(step); });
}

void AnalyticsService::GameLoaderMessage(const std::string& message)
{
    ForEachProvider([&](IAnalyticsProvider& p) { p.GameLoaderMessage(message); });
}

void AnalyticsService::Matchmaking(int waitTime, MatchMakingResult result)
{
    // The wait time is forwarded without conversion, so its unit is whatever the caller uses.
    ForEachProvider([&](IAnalyticsProvider& p) { p.Matchmaking(waitTime, result); });
}

void AnalyticsService::GetChest(const std::string& chestName)
{
    ForEachProvider([&](IAnalyticsProvider& p) { p.GetChest(chestName); });
}

void AnalyticsService::OpenChest(const std::string& chestName)
{
    ForEachProvider([&](IAnalyticsProvider& p) { p.OpenChest(chestName); });
}

void AnalyticsService::GetCards(const std::string& itemName, int count, const std::string& source)
{
    ForEachProvider([&](IAnalyticsProvider& p) { p.GetCards(itemName, count, source); });
}

void AnalyticsService::VideoAdsWatch(const std::string& source, const std::string& result)
{
    ForEachProvider([&](IAnalyticsProvider& p) { p.VideoAdsWatch(source, result); });
}

void AnalyticsService::SkillTreeUpgrade(const std::string& skillName, const std::string& branchName, int level)
{
    ForEachProvider([&](IAnalyticsProvider& p) { p.SkillTreeUpgrade(skillName, branchName, level); });
}

void AnalyticsService::Transaction(const std::string& productId, const std::string& currency, float price)
{
    // Independent of Revenue: neither method calls the other, so a purchase reported through both
    // reaches a provider as two events.
    ForEachProvider([&](IAnalyticsProvider& p) { p.Transaction(productId, currency, price); });
}

}  // namespace Core::Services
