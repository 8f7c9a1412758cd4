/*
 * Builds a playable course from templates and keeps it going by starting a new one after each
 * death. Once settings are injected, OnAppInitialized fills in the playfield values, BuildCast
 * makes the camera, hero and level controller, and StartCourse makes a generator and begins play.
 * A death reaches OnCourseLost, which by default waits and calls Restart; that throws away the
 * generator but keeps the cast. Derived courses change the outcome through OnCourseLost and
 * SetUpGenerator.
 */
#include "game/endless_course.h"

#include "game/camera_controller.h"
#include "game/game_controller.h"
#include "game/gameplay_templates.h"
#include "game/level_controller.h"
#include "game/level_generator.h"
#include "game/player.h"
#include "game/player_face_controller.h"

#include "core/app.h"
#include "core/settings/game_settings.h"

#include "engine/camera.h"
#include "engine/field_reader.h"
#include "engine/game_object.h"
#include "engine/log.h"
#include "engine/scene_manager.h"
#include "engine/templates.h"

#include <limits>
#include <optional>
#include <string>

using Core::Notifications::NotificationHandler;
using Core::Notifications::NotificationParams;
using Core::Notifications::NotificationParamsPtr;
using Core::Notifications::NotificationType;

namespace {

constexpr const char* GAME_SETTINGS_ASSET = "settings/game_settings.json";
constexpr const char* DEFAULT_CATALOGUE = "templates/level_objects_database.json";

}  // namespace

void EndlessCourse::DeclareInjections(Core::Attributes::InjectionDeclaration& inject) const
{
    DIBehaviour::DeclareInjections(inject);
    inject.ProtectedField(&EndlessCourse::_gameSettings);  // the climb is built on this course
}

void EndlessCourse::OnAppInitialized()
{
    DIBehaviour::OnAppInitialized();
    if (!_gameSettings) {
        Engine::Log::Error("[EndlessCourse] No game settings; the course does not start");
        return;
    }
    Subscribe(NotificationType::PlayerDied, NotificationHandler::Bind(this, &EndlessCourse::OnPlayerDied));
    EnsurePlayfieldSettings();
    BuildCast();
    // BuildCast sets _player only after the camera, the hero and the level controller have all
    // been found, so this one check covers the three.
    if (!_player) {
        Engine::Log::Error("[EndlessCourse] The gameplay templates did not build; the course does not start");
        return;
    }
    StartCourse();
}

Player* EndlessCourse::GetPlayer() const { return _player.Get(); }
CameraController* EndlessCourse::GetCamera() const { return _camera.Get(); }
LevelController* EndlessCourse::GetLevelController() const { return _levelController.Get(); }
LevelGenerator* EndlessCourse::Generator() const { return _generator.Get(); }

void EndlessCourse::OnDestroy()
{
    // The generator clears its level while it still exists; only then is its object destroyed.
    if (LevelGenerator* generator = _generator.Get()) generator->ClearLevel();
    if (Engine::GameObject* object = _generatorObject.Get()) Engine::GameObject::Destroy(object);
    DIBehaviour::OnDestroy();
}

void EndlessCourse::EnsurePlayfieldSettings()
{
    // What the course takes from the game's settings asset when the injected settings leave
    // the playfield unset (a development scene started without them).
    struct Playfield {
        float levelWidth = DEFAULT_LEVEL_WIDTH;
        float platformsGap = DEFAULT_PLATFORMS_GAP;
        std::string ObjectsDatabase = DEFAULT_CATALOGUE;
    };
    std::optional<Playfield> authored;
    // Reads the asset at the first value found missing and reuses it for the others, so complete
    // settings cost no file access.
    auto asset = [&]() -> const Playfield& {
        if (!authored) {
            // The small lower limit keeps zero and negative sizes out, as those are the very
            // values being replaced.
            constexpr float POSITIVE = 1e-3f, MAX = std::numeric_limits<float>::max();
            static const auto fields
                = Engine::Json::Fields<Playfield>()
                      .Add("levelWidth", &Playfield::levelWidth, Engine::Json::Range<float>{POSITIVE, MAX})
                      .Add("platformsGap", &Playfield::platformsGap, Engine::Json::Range<float>{POSITIVE, MAX})
                      .Add("ObjectsDatabase", &Playfield::ObjectsDatabase);
            Engine::Json::Reader reader("[EndlessCourse] ", GAME_SETTINGS_ASSET);
            authored = fields.Load(reader);
        }
        return *authored;
    };
    // Writes into the injected settings object itself, so whatever else reads those settings sees
    // the filled-in values too.
    if (_gameSettings->levelWidth <= 0) _gameSettings->levelWidth = asset().levelWidth;
    if (_gameSettings->platformsGap <= 0) _gameSettings->platformsGap = asset().platformsGap;
    if (_gameSettings->ObjectsDatabase) {
        // _database points either into the settings or at this object's own _fallbackDatabase; the
        // generator is given that pointer, so its owner has to outlive the generator's use of it.
        _database = _gameSettings->ObjectsDatabase.get();
        return;
    }
    std::optional<LevelObjectsDatabase> loaded = LevelObjectsDatabase::Load(asset().ObjectsDatabase);
    if (loaded) {
        _fallbackDatabase = std::move(*loaded);
    } else {
        Engine::Log::Warning("[EndlessCourse] No level objects catalogue; using the registered templates");
        _fallbackDatabase.LevelObjects = LevelObjectTemplateNames();
    }
    _database = &_fallbackDatabase;
}

void EndlessCourse::BuildCast()
{
    // Finding "Player" stands for the whole set, so the templates are not registered again when
    // the game has already done so.
    if (!Engine::Templates::Has("Player")) RegisterGameplayTemplates();
    Engine::GameObject* parent = &GetGameObject();
    Engine::GameObject* cameraObject = Engine::Templates::Instantiate("GameCamera", parent);
    Engine::GameObject* playerObject = Engine::Templates::Instantiate("Player", parent);
    Engine::GameObject* levelObject = Engine::Templates::Instantiate("LevelController", parent);
    _ground = Engine::Templates::Instantiate("Ground", parent);
    // The ground is not checked: the course can run without it, but not without the other three.
    if (!cameraObject || !playerObject || !levelObject) return;

    Player* player = playerObject->GetComponent<Player>();
    CameraController* camera = cameraObject->GetComponent<CameraController>();
    LevelController* level = levelObject->GetComponent<LevelController>();
    if (!player || !camera || !level) return;
    _player = player;
    _camera = camera;
    _levelController = level;

    camera->SetReferences(player, cameraObject->GetComponent<Engine::Camera>());
    if (auto* face = playerObject->GetComponentInChildren<PlayerFaceController>(true)) face->SetLevelController(level);
    // The view has to be fitted first, because the bottom line is worked out from this camera.
    camera->AdjustCamera();
    _gameSettings->BottomLine = GameController::ComputeBottomLine(*camera);
    player->SetCamera(camera);
}

void EndlessCourse::StartCourse()
{
    Player* player = _player.Get();
    CameraController* camera = _camera.Get();
    if (!player || !camera) return;

    // Set up on an inactive object: the generator lays out its first rows when it wakes.
    Engine::GameObject* object = Engine::GameObject::Create("LevelGenerator");
    object->SetActive(false);
    auto* generator = object->AddComponent<LevelGenerator>();
    generator->SetReferences(_database, player, _levelController.Get());
    generator->SetCamera(camera->Camera());
    // Each restart shifts a fixed seed by one: seed 7 gives 7, then 8, then 9, so the courses
    // differ but the whole series can be repeated.
    if (seed) generator->SetSeed(*seed + static_cast<std::uint64_t>(_restarts));
    // The derived course's last chance to configure the generator before activation lays the first
    // rows.
    SetUpGenerator(*generator);
    object->SetActive(true);
    _generatorObject = object;
    _generator = generator;

    // What loading a level tells the scene: enemies start moving, the hero forgets its drag.
    Dispatch(NotificationType::LevelLoaded, NotificationParams::Get(0));
    // After a fall the camera is far below the course. This puts it back at the start height, and
    // FollowPlayer then stops any move still running and turns following on again.
    camera->AdjustCamera();
    camera->FollowPlayer();
    player->StartPlayer();
    GameController::CurrentGameState = GameState::Playing;
}

void EndlessCourse::OnPlayerDied(NotificationType, const NotificationParamsPtr&)
{
    ++_deaths;
    OnCourseLost();
}

void EndlessCourse::OnCourseLost()
{
    // Further deaths during the delay are still counted in _deaths but must not schedule a second
    // restart.
    if (_restarting) return;
    _restarting = true;
    StartCoroutine(Restart_co());
}

Engine::Routine EndlessCourse::Restart_co()
{
    co_await Engine::WaitForSeconds{RESTART_DELAY};
    Restart();
}

void EndlessCourse::Restart()
{
    // Cleared first, so that a death on the new course can schedule a restart again. Restart can
    // also be called directly, without the delay.
    _restarting = false;
    if (LevelGenerator* generator = _generator.Get()) generator->ClearLevel();
    if (Engine::GameObject* object = _generatorObject.Get()) Engine::GameObject::Destroy(object);
    // Forgets the old generator at once, so Generator() cannot return it if StartCourse stops
    // early.
    _generator.Reset();
    _generatorObject.Reset();
    // The level controller stays across restarts, so enemies it still holds from the old course
    // have to be removed separately.
    if (LevelController* level = _levelController.Get()) level->ClearEnemies();
    // Raised before StartCourse, which adds it to the seed.
    ++_restarts;
    StartCourse();
}

void EndlessCourseBootstrap::Update()
{
    if (_started) return;
    // Looks again on each update until the settings are bound; a course made earlier would find
    // none and not start.
    if (!Core::App::GetInjectionBinding(typeid(Core::Settings::GameSettings))) return;
    _started = true;
    Engine::GameObject::Create("EndlessCourse")->AddComponent<EndlessCourse>();
}

void BuildEndlessScene()
{
    Engine::GameObject::Create("EndlessCourseBootstrap")->AddComponent<EndlessCourseBootstrap>();
}

void RegisterEndlessScene(int buildIndex, std::function<void()> first)
{
    Engine::SceneManager::Register(buildIndex, EndlessCourse::SCENE_NAME, [first = std::move(first)] {
        // Runs before the bootstrap exists, so it can create the settings that the bootstrap waits
        // for.
        if (first) first();
        BuildEndlessScene();
    });
}
