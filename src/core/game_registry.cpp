#include "game_registry.h"

#include "engine/device_info.h"
#include "engine/gallery_scene.h"
#include "engine/input.h"
#include "engine/log.h"
#include "engine/renderer.h"
#include "engine/runtime.h"
#include "engine/scene_manager.h"
#include "engine/tweens.h"
#include "engine/url_opener.h"

#include <map>
#include <string>

namespace {

// Build indices of the game's scenes.
constexpr int STARTUP_SCENE = 0;
constexpr int GAME_SCENE = 1;
// Development scenes live far from the game's own indices.
constexpr int GALLERY_SCENE = 100;

}  // namespace

int RegisterGame(Engine::Runtime& runtime)
{
    const Engine::HarnessOptions& options = runtime.options();
    Engine::UrlOpener::SetHeadless(options.headless);
    if (!options.lang.empty()) Engine::DeviceInfo::SetLanguageOverride(options.lang);

    // Engine facilities the game draws, animates and reads input through.
    Engine::Renderer::Install(runtime);
    Engine::Input::Install(runtime);
    Engine::Tweens::Init();

    Engine::SceneManager::Register(STARTUP_SCENE, "Startup", [] {});
    Engine::SceneManager::Register(GAME_SCENE, "Game", [] {});
    Engine::RegisterGalleryScene(GALLERY_SCENE);

    if (!options.scene.empty()) {
        int index = Engine::SceneManager::IndexOf(options.scene);
        if (index >= 0) return index;
        Engine::Log::Error("[Game] Unknown development scene \"{}\"; starting normally", options.scene);
    }
    return STARTUP_SCENE;
}
