#include "game_registry.h"

#include "engine/device_info.h"
#include "engine/runtime.h"
#include "engine/scene_manager.h"
#include "engine/url_opener.h"

namespace {

// Build indices of the game's scenes.
constexpr int STARTUP_SCENE = 0;
constexpr int GAME_SCENE = 1;

}  // namespace

int RegisterGame(Engine::Runtime& runtime)
{
    const Engine::HarnessOptions& options = runtime.options();
    Engine::UrlOpener::SetHeadless(options.headless);
    if (!options.lang.empty()) Engine::DeviceInfo::SetLanguageOverride(options.lang);

    Engine::SceneManager::Register(STARTUP_SCENE, "Startup", [] {});
    Engine::SceneManager::Register(GAME_SCENE, "Game", [] {});
    return STARTUP_SCENE;
}
