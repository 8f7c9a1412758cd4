/*
 * Builds the objects each scene starts with. The start-up scene gets templates, a backdrop and a
 * settings object, the development scenes get only the settings object, and the gameplay scene
 * gets its cast from the gameplay rig's builder. The two settings variants share one asset list,
 * so a new asset added there reaches both.
 */
#include "startup/startup_scenes.h"

#include "startup/game_scene_status.h"
#include "startup/startup_templates.h"

#include "core/settings/settings_container.h"
#include "game/gameplay_rig.h"
#include "ui/interface_templates.h"

#include "engine/canvas.h"
#include "engine/game_object.h"
#include "engine/image.h"
#include "engine/rect_transform.h"
#include "engine/renderer.h"
#include "engine/templates.h"

#include <exception>

namespace {

constexpr const char* GAME_SETTINGS_ASSET = "settings/game_settings.json";

std::vector<std::string> SettingsAssets(bool withGameSettings)
{
    std::vector<std::string> assets{
        "settings/application_settings.json",
        GAME_SETTINGS_ASSET,
        "settings/ui_system_settings.json",
        "settings/game_audio_settings.json",
        "settings/local_notification_settings.json",
        "settings/sound_settings.json",
    };
    // The list holds std::string, so this compares text rather than pointers and removes the game
    // settings entry.
    if (!withGameSettings) std::erase(assets, GAME_SETTINGS_ASSET);
    return assets;
}

void BuildSettingsObject(std::vector<std::string> assets)
{
    Engine::GameObject* settings = Engine::GameObject::Create("Settings");
    settings->AddComponent<Core::Settings::SettingsContainer>()->allSettings = std::move(assets);
}

}  // namespace

void BuildStartupScene()
{
    // Each set is registered only when one of its templates is missing, so builders registered
    // earlier stay in place.
    if (!Engine::Templates::Has(UI::VIEWS_CONTAINER_TEMPLATE)) UI::RegisterInterfaceTemplates();
    if (!Engine::Templates::Has(Startup::GAME_LOADER_TEMPLATE)) Startup::RegisterStartupTemplates();

    // The splash picture from the very first frame, so the window never opens black while the
    // framework starts: the texture the window's launch picture was presented with, which it
    // replaces; the loader's splash comes over it, and it goes with the scene.
    Engine::GameObject* backdrop = Engine::GameObject::Create("StartupBackdrop");
    backdrop->AddComponent<Engine::RectTransform>()->Stretch();
    backdrop->AddComponent<Engine::Canvas>()->sortingOrder = Startup::STARTUP_BACKDROP_ORDER;
    Startup::AddSkyBackdrop(backdrop);
    // The launch picture is ended only after the backdrop exists, so there is always something to
    // take its place. Without a current renderer there is nothing to end.
    if (Engine::Renderer::HasCurrent()) Engine::Renderer::Current().EndLaunchPicture();

    BuildSettingsObject(SettingsAssets(true));
}

void BuildDevelopmentSettings() { BuildSettingsObject(SettingsAssets(false)); }

void BuildGameScene()
{
    try {
        // A missing piece and a thrown std::exception both end in GameSceneStatus::Fail, so the
        // scene load goes on and the reason is kept.
        GameplayRig rig = BuildGameSceneContent();
        if (!rig.camera || !rig.player || !rig.level || !rig.game)
            GameSceneStatus::Fail("the camera, hero, level controller or game controller could not be made");
    } catch (const std::exception& e) {
        GameSceneStatus::Fail(e.what());
    }
}
