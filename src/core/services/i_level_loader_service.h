#pragma once
// Reloads the game scene asynchronously, releasing unused resources before and after the load.
// A request for the level already requested is ignored unless forced; the level number is not
// handed to the scene, which reads what it needs from the player data.

#include <cstdint>

namespace Core::Services {

class ILevelLoaderService {
public:
    virtual ~ILevelLoaderService() = default;

    virtual std::int32_t LastSavedLevel() const = 0;
    virtual void SetLastSavedLevel(std::int32_t level) = 0;
    // The level of the latest accepted load request (1 before any).
    virtual std::int32_t LevelForLoad() const = 0;
    virtual void SetLevelForLoad(std::int32_t level) = 0;
    // Starts a load when `level` differs from LevelForLoad or `forceLoad` is set; each accepted
    // call runs its own load, and when two overlap the later scene load wins.
    virtual void LoadLevel(std::int32_t level, bool forceLoad) = 0;
    virtual void LogLevel() = 0;
};

}  // namespace Core::Services
