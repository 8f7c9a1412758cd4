#pragma once
// Everything the game remembers about the player: first-launch facts, counters, the rate-us
// bookkeeping, the privacy consent, the level last loaded and the per-level progress list.
// Scalar properties read and write the preference store on every call (no cache); the
// progress list lives in memory and is written whenever a level is completed.

#include "core/data/level_status.h"

#include <cstdint>
#include <vector>

namespace Core::Services {

class IPlayerDataService {
public:
    virtual ~IPlayerDataService() = default;

    virtual bool IsNeedToShowRateUsDialog() = 0;
    virtual void SetIsNeedToShowRateUsDialog(bool value) = 0;
    virtual bool IsGameRated() = 0;
    virtual void SetIsGameRated(bool value) = 0;
    // True until it is set to false; the store holds the negation ("is_first_launch" = 1 once the
    // first launch is over).
    virtual bool IsFirstLaunch() = 0;
    virtual void SetIsFirstLaunch(bool value) = 0;
    // Unix seconds.
    virtual std::int32_t FirstLaunchTimeStamp() = 0;
    virtual void SetFirstLaunchTimeStamp(std::int32_t value) = 0;
    virtual std::int32_t ShowRateUsTimeStamp() = 0;
    virtual void SetShowRateUsTimeStamp(std::int32_t value) = 0;
    virtual bool IsGdprApplied() = 0;
    virtual void SetIsGdprApplied(bool value) = 0;
    virtual std::int32_t SessionCount() = 0;
    virtual void SetSessionCount(std::int32_t value) = 0;
    virtual std::int32_t LevelsCount() = 0;
    virtual void SetLevelsCount(std::int32_t value) = 0;
    // The number (index from 0) of the level last loaded.
    virtual std::int32_t LastLevel() = 0;
    virtual void SetLastLevel(std::int32_t value) = 0;
    // Entry i is the progress of level i. Complete from the end of start-up; grows, never shrinks.
    virtual const std::vector<LevelStatus>& LevelStatusList() const = 0;
    // Seconds of this process, kept in memory only.
    virtual std::int32_t SessionTime() const = 0;
    virtual void SetSessionTime(std::int32_t value) = 0;
    virtual std::int32_t PlayTime() const = 0;
    virtual void SetPlayTime(std::int32_t value) = 0;

    // Not rated, last offer more than a day ago, and at least 3 levels completed.
    virtual bool CanShowRateUs() = 0;
    // Throws std::out_of_range for an index outside the list.
    virtual bool IsLevelComplete(std::int32_t level) = 0;
    // Records a win of level LastLevel() with `stars` and unlocks the next one; a level beyond
    // the list grows it (in blank steps of 15) until it is covered. Throws std::out_of_range
    // when LastLevel() is negative.
    virtual void CompleteCurrentLevel(std::int32_t stars) = 0;
};

}  // namespace Core::Services
