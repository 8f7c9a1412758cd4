#pragma once
// The gameplay scene's fixed cast, made from the templates and wired together: camera, hero,
// level controller, game controller and ground. Needs the application's injection map.
//
// Two ways to build it:
//   BuildScene  the game scene: every piece is made and wired before any set-up runs, and the
//               set-ups run in the order the flow needs: level controller and camera, then the
//               game controller (it fits the camera, computes the bottom line and loads the level
//               last played), then the hero (it copies the camera's height). Build called while
//               a scene or template is being built does this.
//   Build       a bare cast for component tests: each piece sets up as it is made, so the game
//               controller finds no references at its set-up and loads no level; the camera is
//               fitted and the bottom line computed here instead.

#include "engine/game_object.h"

class CameraController;
class GameController;
class LevelController;
class Player;

struct GameplayRig {
    CameraController* camera = nullptr;
    Player* player = nullptr;
    LevelController* level = nullptr;
    GameController* game = nullptr;
    Engine::GameObject* ground = nullptr;

    // Registers the templates when they are not yet, then builds the cast under `parent`.
    static GameplayRig Build(Engine::GameObject* parent = nullptr);
    static GameplayRig BuildScene(Engine::GameObject* parent = nullptr);
    // Creates a level object from its template at `position`, under `parent`; enemies join
    // the level controller's list.
    Engine::GameObject* Place(
        const std::string& templateName, Engine::Vector2 position, Engine::GameObject* parent = nullptr) const;
};

// The game scene's content (build index 1): GameplayRig::BuildScene at the root.
GameplayRig BuildGameSceneContent();
