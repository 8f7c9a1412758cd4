#include "game_registry.h"

#include "core/app.h"
#include "core/services/i_dialogs_service.h"
#include "core/services/scenes.h"
#include "devtools/debug_tools.h"
#include "game/climb_controller.h"
#include "game/endless_course.h"
#include "game/gameplay_fixture.h"
#include "game/gameplay_templates.h"
#include "game/run_recorder.h"
#include "integration/subsystem/integration_subsystem.h"
#include "sdk/network/development_network.h"
#include "startup/game_loader.h"
#include "startup/loading_logo.h"
#include "startup/startup_scenes.h"
#include "startup/startup_templates.h"
#include "startup/window_mode.h"
#include "tools/runtime/autoplay.h"
#include "tools/runtime/harness_summary.h"
#include "ui/game_screen_host.h"
#include "ui/game_view_templates.h"
#include "ui/interface_templates.h"

#include "engine/data_folder.h"
#include "engine/device_info.h"
#include "engine/exit_codes.h"
#include "engine/gallery_scene.h"
#include "engine/gamepad.h"
#include "engine/input.h"
#include "engine/log.h"
#include "engine/renderer.h"
#include "engine/resources.h"
#include "engine/runtime.h"
#include "engine/scene_manager.h"
#include "engine/touch.h"
#include "engine/url_opener.h"
#include "engine/world.h"

#include <fstream>

namespace {

// Build indices of the game's scenes.
constexpr int STARTUP_SCENE = Core::Services::Scenes::PRELOADER;
constexpr int GAME_SCENE = Core::Services::Scenes::GAME;
// Development scenes live far from the game's own indices.
constexpr int GALLERY_SCENE = 100;
constexpr int FIXTURE_SCENE = 101;
constexpr int ENDLESS_SCENE = 102;
// The climb, a mode of the game reached from the game screen (and with --scene climb).
constexpr int CLIMB_SCENE = 103;

// The game scene with its HUD, and the developer tools of development builds once injection
// works there.
void BuildGameSceneWithTools()
{
    BuildGameScene();
    Engine::GameObject::Create("GameScreenHost")->AddComponent<UI::GameScreenHost>();
    if (!Engine::GameObject::Find("DebugPanel")) DebugTools::CreateObject();
}

// The climb's start: reached from the game the settings are there already; started straight
// into it, it makes the development settings first.
void BuildClimbSceneStart()
{
    if (!Engine::GameObject::Find("Settings")) BuildDevelopmentSettings();
}

// The climb's HUD, once injection works. Started straight into the climb, there is no
// interface yet: it is built as the game loader builds it.
void BuildClimbScreen()
{
    auto* dialogs = Core::App::Get<Core::Services::IDialogsService>();
    if (dialogs && !dialogs->GetScreensRootTransform()) {
        Engine::GameObject* container = Engine::GameObject::Create("GameContainer");
        container->DontDestroyOnLoad();
        InstallViewsContainer(UI::VIEWS_CONTAINER_TEMPLATE, container, dialogs);
    }
    Engine::GameObject* object = Engine::GameObject::Create("ClimbScreenHost");
    object->SetActive(false);  // the host wakes with its template set
    object->AddComponent<UI::GameScreenHost>()->templateName = UI::CLIMB_SCREEN_TEMPLATE;
    object->SetActive(true);
}

}  // namespace

int RegisterGame(Engine::Runtime& runtime)
{
    const Engine::HarnessOptions& options = runtime.GetOptions();
    if (!std::ifstream(Engine::Resources::PathOf("settings/application_settings.json"))) {
        Engine::Log::Error(
            "[Game] The game's assets are missing or unreadable in {}", Engine::Resources::AssetsRoot().string());
        runtime.Quit(Engine::ExitCode::AssetsMissing);
        return STARTUP_SCENE;
    }
    Engine::UrlOpener::SetHeadless(options.headless);
    if (!options.lang.empty()) Engine::DeviceInfo::SetLanguageOverride(options.lang);
    // Engine facilities the game draws and reads input through (App.Initialize starts the tweens).
    Engine::Renderer::Install(runtime);
    // A normal launch shows the splash picture at once, while the framework starts: before
    // anything else is read (the preference store, the data folder's files).
    if (options.scene.empty()) Startup::ShowLaunchPicture();
    // What a recording of this launch's runs starts from, before anything changes it.
    nlohmann::json replayStart = Replays::CaptureStartState(options);
    ApplyHarnessLevel(options);  // --level N: recorded as the level last played, before start-up
    Sdk::Network::InstallDevelopmentNetwork(Engine::DataFolder::Path());  // sdk/network.json, when present
    Engine::Input::Install(runtime);
    static std::unique_ptr<Replays::RunRecorder> recorder;
    recorder = std::make_unique<Replays::RunRecorder>(runtime, std::move(replayStart));
    Replays::InstallReplayCheck(runtime);
    // Pads in windowed play; a headless run reads only its scripted input, whatever is plugged in
    // (a script's pad lines play into pads with no device behind them).
    if (!options.headless)
        Engine::Gamepads::Install(runtime);
    else if (Engine::Touch::HasCurrent() && Engine::Touch::Current().Script()
        && Engine::Touch::Current().Script()->HasPadActions())
        Engine::Gamepads::Install(runtime, false);
    Startup::WindowMode::Restore(runtime);

    // The two entries that run before the first scene: the application and the publisher's
    // self-starting integration layer.
    Engine::Runtime::AddBeforeFirstSceneEntry(&Core::App::Initialize);
    Orbel::Client::Integration::Runtime::Subsystem::RegisterIntegration();

    RegisterGameplayTemplates();
    UI::RegisterInterfaceTemplates();
    UI::RegisterGameViewTemplates();
    Startup::RegisterStartupTemplates();

    Engine::SceneManager::Register(STARTUP_SCENE, "Startup", BuildStartupScene);
    Engine::SceneManager::Register(GAME_SCENE, "Game", BuildGameSceneWithTools);
    Engine::RegisterGalleryScene(GALLERY_SCENE);
    // The development scenes play with the game's sounds and dialogs.
    RegisterGameplayFixtureScene(FIXTURE_SCENE, BuildDevelopmentSettings);
    RegisterEndlessScene(ENDLESS_SCENE, BuildDevelopmentSettings);
    RegisterClimbScene(CLIMB_SCENE, BuildClimbSceneStart, BuildClimbScreen);

    InstallHarnessSummary(runtime);
    runtime.AddShutdownHook([] { recorder.reset(); });
    if (options.autoplay) InstallAutoplayBot(runtime);

    if (!options.scene.empty()) {
        int index = Engine::SceneManager::IndexOf(options.scene);
        if (index >= 0) {
            Core::App::DevelopmentScene = options.scene;
            return index;
        }
        Engine::Log::Error("[Game] Unknown development scene \"{}\"", options.scene);
        runtime.Quit(Engine::ExitCode::BadInput);
    }
    return STARTUP_SCENE;
}
