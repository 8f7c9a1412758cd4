#pragma once
// The gameplay scene's fixed cast, made from the templates and wired together: camera, hero,
// level controller, game controller and ground. The camera is fitted and the bottom line
// computed, as the game controller's set-up does. Needs the application's injection map.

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
    // Creates a level object from its template at `position`, under `parent`; enemies join
    // the level controller's list.
    Engine::GameObject* Place(const std::string& templateName, Engine::Vector2 position,
        Engine::GameObject* parent = nullptr) const;
};
