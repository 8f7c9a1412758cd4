#pragma once
// The player data over the preference store. The progress list is stored under
// "levels_progress" as {"Items":[{"Unlocked":true,"Stars":3,"Complete":true},...]} without
// whitespace. It is loaded when the service runs: a missing list is seeded from the authored
// levels' default status, a shorter one is extended to the authored level count, and neither is
// written back until the next completion.
//
// A stored list that is not in that form logs one error, is copied to a file in the data folder
// (see DamagedPreferenceCopy) and is replaced by a freshly seeded list.

#include "core/attributes/injection_alias.h"
#include "core/services/i_player_data_service.h"
#include "core/services/service.h"

#include <optional>
#include <string_view>

namespace Core::Settings {
class GameSettings;
}

namespace Core::Services {

class IPreferencesService;

class PlayerDataService final : public Service, public IPlayerDataService {
    CORE_INJECTION_ALIAS(IPlayerDataService)

public:
    // Blank entries appended when the last entry of the list is completed.
    static constexpr int LEVELS_APPENDED = 15;
    static constexpr std::int32_t RATE_US_INTERVAL_SECONDS = 86400;
    // The level numbers and stars a stored value may hold; anything else reads clamped to them.
    static constexpr std::int32_t MAX_LEVEL = 1'000'000;
    static constexpr int MAX_STARS = 3;

    bool IsNeedToShowRateUsDialog() override;
    void SetIsNeedToShowRateUsDialog(bool value) override;
    bool IsGameRated() override;
    void SetIsGameRated(bool value) override;
    bool IsFirstLaunch() override;
    void SetIsFirstLaunch(bool value) override;
    std::int32_t FirstLaunchTimeStamp() override;
    void SetFirstLaunchTimeStamp(std::int32_t value) override;
    std::int32_t ShowRateUsTimeStamp() override;
    void SetShowRateUsTimeStamp(std::int32_t value) override;
    bool IsGdprApplied() override;
    void SetIsGdprApplied(bool value) override;
    std::int32_t SessionCount() override;
    void SetSessionCount(std::int32_t value) override;
    std::int32_t LevelsCount() override;
    void SetLevelsCount(std::int32_t value) override;
    std::int32_t LastLevel() override;
    void SetLastLevel(std::int32_t value) override;
    const std::vector<LevelStatus>& LevelStatusList() const override { return _levelStatusList; }
    std::int32_t SessionTime() const override { return _sessionTime; }
    void SetSessionTime(std::int32_t value) override { _sessionTime = value; }
    std::int32_t PlayTime() const override { return _playTime; }
    void SetPlayTime(std::int32_t value) override { _playTime = value; }

    bool CanShowRateUs() override;
    bool IsLevelComplete(std::int32_t level) override;
    void CompleteCurrentLevel(std::int32_t stars) override;

    // Loads the progress, then becomes Running.
    void Run() override;
    void LoadPlayerData() { LoadLevelsProgress(); }
    void LoadLevelsProgress();
    void SaveLevelsProgress();

    // The stored form of a progress list, and back (nullopt when `text` is not in that form).
    static std::string ProgressToJson(const std::vector<LevelStatus>& list);
    static std::optional<std::vector<LevelStatus>> ProgressFromJson(std::string_view text, std::string* error = nullptr);

    void DeclareInjections(Attributes::InjectionDeclaration& inject) const override;

private:
    void SeedAuthoredLevels(std::size_t from);

    IPreferencesService* _preferencesService = nullptr;
    Settings::GameSettings* _gameSettings = nullptr;
    std::vector<LevelStatus> _levelStatusList;
    std::int32_t _sessionTime = 0;
    std::int32_t _playTime = 0;
    std::int32_t _lastLevelWarned = 0;
};

}  // namespace Core::Services
