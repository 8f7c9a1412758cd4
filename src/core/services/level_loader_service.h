#pragma once
// The level loader of the display subsystem: LoadLevel sets LevelForLoad at once, then releases
// unused resources, loads scene Scenes::LEVEL_LOADER asynchronously in place of the current one,
// and releases unused resources again. The engine's release is immediate, so only the load
// itself spans frames.

#include "core/attributes/injection_alias.h"
#include "core/services/i_level_loader_service.h"
#include "core/services/service.h"

namespace Core::Services {

class LevelLoaderService final : public Service, public ILevelLoaderService {
    CORE_INJECTION_ALIAS(ILevelLoaderService)

public:
    std::int32_t LastSavedLevel() const override { return _lastSavedLevel; }
    void SetLastSavedLevel(std::int32_t level) override { _lastSavedLevel = level; }
    std::int32_t LevelForLoad() const override { return _levelForLoad; }
    void SetLevelForLoad(std::int32_t level) override { _levelForLoad = level; }
    void LoadLevel(std::int32_t level, bool forceLoad) override;
    void LogLevel() override { }

private:
    Engine::Routine Load_co(std::int32_t level);
    // Releases what no live object uses; returns once the release has finished.
    Engine::Routine UnloadUnusedAssets_co();

    std::int32_t _lastSavedLevel = 1;
    std::int32_t _levelForLoad = 1;
};

}  // namespace Core::Services
