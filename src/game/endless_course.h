#pragma once
// The endless development scene ("endless"): the generator's random course with the hero, so it
// can be played and tested. Its driver does for the course what the game controller does for a
// level: it builds the cast (camera, hero, level controller, ground), fits the camera and computes
// the bottom line, makes the generator, starts the hero (which jumps at the first touch) and
// follows it, and after every death clears the course and starts again on a fresh one.
//
// Without authored settings (a run started straight into this scene) it takes the playfield
// width, row gap and catalogue from the game's settings asset, or the game's defaults.

#include "core/data/level_objects_database.h"

#include "core/di_behaviour.h"
#include "core/settings/game_settings.h"

#include "engine/component.h"
#include "engine/object.h"

#include <cstdint>
#include <functional>
#include <optional>

namespace Engine {
class GameObject;
}
class CameraController;
class LevelController;
class LevelGenerator;
class Player;

class EndlessCourse : public Core::DIBehaviour {
public:
    static constexpr const char* SCENE_NAME = "endless";
    // Game seconds between the end of a death and the fresh course.
    static constexpr float RESTART_DELAY = 0.5f;
    static constexpr float DEFAULT_LEVEL_WIDTH = 8;
    static constexpr float DEFAULT_PLATFORMS_GAP = 2.4f;

    // Courses from a generator seeded with this (and the restart count): the same seed gives
    // the same courses. Unset: the engine's random numbers.
    std::optional<std::uint64_t> seed;

    void OnAppInitialized() override;
    void OnDestroy() override;

    // Clears the course and starts the hero on a new one (also what a death leads to).
    void Restart();

    Player* GetPlayer() const;
    CameraController* GetCamera() const;
    LevelController* GetLevelController() const;
    LevelGenerator* Generator() const;
    int Restarts() const { return _restarts; }
    int Deaths() const { return _deaths; }

protected:
    void DeclareInjections(Core::Attributes::InjectionDeclaration& inject) const override;
    // What a death leads to: here a fresh course after RESTART_DELAY (a mode of its own ends its run).
    virtual void OnCourseLost();
    // Tunes the generator of each new course before it lays out its first rows.
    virtual void SetUpGenerator(LevelGenerator&) { }

    Core::Settings::GameSettings* GetGameSettings() const { return _gameSettings; }

private:
    void EnsurePlayfieldSettings();
    void BuildCast();
    void StartCourse();
    void OnPlayerDied(Core::Notifications::NotificationType, const Core::Notifications::NotificationParamsPtr&);
    Engine::Routine Restart_co();

    Core::Settings::GameSettings* _gameSettings = nullptr;
    LevelObjectsDatabase _fallbackDatabase;
    LevelObjectsDatabase* _database = nullptr;
    Engine::WeakRef<Player> _player;
    Engine::WeakRef<CameraController> _camera;
    Engine::WeakRef<LevelController> _levelController;
    Engine::WeakRef<LevelGenerator> _generator;
    Engine::WeakRef<Engine::GameObject> _generatorObject;
    Engine::WeakRef<Engine::GameObject> _ground;
    int _restarts = 0;
    int _deaths = 0;
    bool _restarting = false;
};

// Waits in the scene until the application can inject, then makes the course.
class EndlessCourseBootstrap : public Engine::Component {
public:
    void Update() override;

private:
    bool _started = false;
};

// The scene's builder: register it under a development build index with the name "endless".
void BuildEndlessScene();
// Registers BuildEndlessScene under `buildIndex` as "endless" (reached with --scene endless);
// `first` builds what the scene starts with before the course (the settings object).
void RegisterEndlessScene(int buildIndex, std::function<void()> first = {});
