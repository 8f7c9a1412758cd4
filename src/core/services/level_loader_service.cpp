/*
 * Switches levels by reloading the loader scene: LoadLevel starts a coroutine that records the
 * level, frees unused resources, waits for the load to finish and frees again.
 */
#include "core/services/level_loader_service.h"

#include "core/services/scenes.h"

#include "engine/resources.h"
#include "engine/scene_manager.h"

namespace Core::Services {

void LevelLoaderService::LoadLevel(std::int32_t level, bool forceLoad)
{
    // With _levelForLoad still at its initial 1, LoadLevel(1, false) loads nothing; restarting the
    // same level needs forceLoad.
    if (level == _levelForLoad && !forceLoad) return;
    StartCoroutine(Load_co(level));
}

Engine::Routine LevelLoaderService::Load_co(std::int32_t level)
{
    SetLevelForLoad(level);
    co_await UnloadUnusedAssets_co();
    std::shared_ptr<Engine::AsyncOperation> load = Engine::SceneManager::LoadSceneAsync(Scenes::LEVEL_LOADER);
    // Named, not a temporary inside the co_await: GCC 12 destroys such temporaries twice.
    Engine::WaitUntil loaded([load] { return load->IsDone(); });
    co_await std::move(loaded);
    co_await UnloadUnusedAssets_co();
}

Engine::Routine LevelLoaderService::UnloadUnusedAssets_co()
{
    Engine::Resources::UnloadUnusedAssets();
    co_return;
}

}  // namespace Core::Services
