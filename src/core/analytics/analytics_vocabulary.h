/*
 * Fixed value sets that AnalyticsService passes unchanged to its providers along with money and
 * matchmaking events.
 */
#pragma once
// The framework analytics' event vocabulary: the money reasons and the matchmaking result.

namespace Core::Services {

enum class IncomeMoneyReasons {
    LevelUp = 0,
    ItemUpgrade = 1,
    ConvertHardToSoft = 2,
    IapShop = 3,
    DailyMission = 4,
    LobbyChestOpen = 5,
    ShopChest = 6,
    IapOffer = 7,
    LobbyChestUnlockNow = 8,
    ShopFreeChest = 9,
    MatchEnd = 10,
    MatchEndAdv = 11,
    TrophyRoad = 12,
};

// Numbered independently of IncomeMoneyReasons: ConvertHardToSoft is 6 here and 2 there, so a bare
// number is ambiguous without its enum.
enum class OutcomeMoneyReasons {
    None = 0,
    LobbyChestUnlockNow = 1,
    ShopChestUnlockNow = 2,
    FastConvertHardToSoft = 3,
    ShopSlotItem = 4,
    SkillUpgrade = 5,
    ConvertHardToSoft = 6,
    ItemUpgrade = 7,
    ResultChestUnlockNow = 8,
    BuyCards = 9,
    BuyItem = 10,
};

enum class MatchMakingResult { Matched = 0, Left = 1, Disconnected = 2 };

}  // namespace Core::Services
