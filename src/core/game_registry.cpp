#include "game_registry.h"

#include "core/app.h"
#include "core/settings/settings_container.h"
#include "game/gameplay_fixture.h"
#include "game/gameplay_templates.h"
#include "integration/subsystem/integration_subsystem.h"
#include "ui/interface_templates.h"

#include "engine/device_info.h"
#include "engine/gallery_scene.h"
#include "engine/input.h"
#include "engine/log.h"
#include "engine/renderer.h"
#include "engine/game_object.h"
#include "engine/runtime.h"
#include "engine/scene_manager.h"
#include "engine/url_opener.h"

namespace {

// Build indices of the game's scenes.
constexpr int STARTUP_SCENE = 0;
constexpr int GAME_SCENE = 1;
// Development scenes live far from the game's own indices.
constexpr int GALLERY_SCENE = 100;
constexpr int FIXTURE_SCENE = 101;

// The start-up scene holds only the settings: nothing in it may need injection, which works
// only once App has built its injection map.
void BuildStartupScene()
{
    Engine::GameObject* settings = Engine::GameObject::Create("Settings");
    auto* container = settings->AddComponent<Core::Settings::SettingsContainer>();
    container->allSettings = std::vector<std::string>{
        "settings/application_settings.json",
        "settings/game_settings.json",
        "settings/ui_system_settings.json",
        "settings/game_audio_settings.json",
        "settings/local_notification_settings.json",
        "settings/sound_settings.json",
    };
}

}  // namespace

int RegisterGame(Engine::Runtime& runtime)
{
    const Engine::HarnessOptions& options = runtime.options();
    Engine::UrlOpener::SetHeadless(options.headless);
    if (!options.lang.empty()) Engine::DeviceInfo::SetLanguageOverride(options.lang);

    // Engine facilities the game draws and reads input through (App.Initialize starts the tweens).
    Engine::Renderer::Install(runtime);
    Engine::Input::Install(runtime);

    // The two entries that run before the first scene: the application and the publisher's
    // self-starting integration layer.
    Engine::Runtime::AddBeforeFirstSceneEntry(&Core::App::Initialize);
    Orbel::Client::Integration::Runtime::Subsystem::RegisterIntegration();
    Engine::SceneManager::Register(STARTUP_SCENE, "Startup", BuildStartupScene);
    Engine::SceneManager::Register(GAME_SCENE, "Game", [] {});
    RegisterGameplayTemplates();
    UI::RegisterInterfaceTemplates();
    Engine::RegisterGalleryScene(GALLERY_SCENE);
    RegisterGameplayFixtureScene(FIXTURE_SCENE);

    if (!options.scene.empty()) {
        int index = Engine::SceneManager::IndexOf(options.scene);
        if (index >= 0) return index;
        Engine::Log::Error("[Game] Unknown development scene \"{}\"; starting normally", options.scene);
    }
    return STARTUP_SCENE;
}
