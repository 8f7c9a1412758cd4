/*
 * Instantiates the cast from its templates and gives the pieces the pointers to each other that
 * the templates leave null. Both builders register the templates on demand, taking "Player" as the
 * sign that the whole set is there. They differ in when the pieces set up, which is why they
 * create them in different orders. Level objects are added afterwards through the finished rig.
 */
#include "game/gameplay_rig.h"

#include "game/camera_controller.h"
#include "game/enemy.h"
#include "game/game_controller.h"
#include "game/gameplay_templates.h"
#include "game/level_controller.h"
#include "game/player.h"
#include "game/player_face_controller.h"

#include "engine/camera.h"
#include "engine/templates.h"
#include "engine/world.h"

// Hands over to the scene builder while the world is building. Otherwise it creates and wires the
// pieces one by one. If one of the four main objects is missing, it returns with their pointers
// still null, so callers test a pointer such as the player before using the rig.
GameplayRig GameplayRig::Build(Engine::GameObject* parent)
{
    if (Engine::World::Current().IsBuilding()) return BuildScene(parent);
    if (!Engine::Templates::Has("Player")) RegisterGameplayTemplates();
    GameplayRig rig;
    Engine::GameObject* cameraObject = Engine::Templates::Instantiate("GameCamera", parent);
    Engine::GameObject* playerObject = Engine::Templates::Instantiate("Player", parent);
    Engine::GameObject* levelObject = Engine::Templates::Instantiate("LevelController", parent);
    Engine::GameObject* gameObject = Engine::Templates::Instantiate("GameController", parent);
    rig.ground = Engine::Templates::Instantiate("Ground", parent);
    if (!cameraObject || !playerObject || !levelObject || !gameObject) return rig;
    rig.camera = cameraObject->GetComponent<CameraController>();
    rig.player = playerObject->GetComponent<Player>();
    rig.level = levelObject->GetComponent<LevelController>();
    rig.game = gameObject->GetComponent<GameController>();

    rig.camera->SetReferences(rig.player, cameraObject->GetComponent<Engine::Camera>());
    rig.game->SetReferences(rig.player, rig.level, rig.camera);
    rig.level->SetReferences(rig.player, rig.camera, rig.ground);
    if (auto* face = playerObject->GetComponentInChildren<PlayerFaceController>(true))
        face->SetLevelController(rig.level);
    // The references must be in place before these calls. The camera is fitted before the bottom
    // line is worked out from it.
    rig.camera->AdjustCamera();
    rig.game->UpdateBottomLine();
    rig.player->SetCamera(rig.camera);
    return rig;
}

// Creates the pieces in the order their set-ups must run, since that is the order in which the
// tree releases them. Moving a line here changes which piece is ready first.
GameplayRig GameplayRig::BuildScene(Engine::GameObject* parent)
{
    if (!Engine::Templates::Has("Player")) RegisterGameplayTemplates();
    GameplayRig rig;
    // Set-ups are held back until the whole cast is wired; they then run in creation order.
    Engine::BuildTree([&] {
        Engine::GameObject* levelObject = Engine::Templates::Instantiate("LevelController", parent);
        Engine::GameObject* cameraObject = Engine::Templates::Instantiate("GameCamera", parent);
        rig.ground = Engine::Templates::Instantiate("Ground", parent);
        Engine::GameObject* gameObject = Engine::Templates::Instantiate("GameController", parent);
        Engine::GameObject* playerObject = Engine::Templates::Instantiate("Player", parent);
        if (!cameraObject || !playerObject || !levelObject || !gameObject) return;
        rig.camera = cameraObject->GetComponent<CameraController>();
        rig.player = playerObject->GetComponent<Player>();
        rig.level = levelObject->GetComponent<LevelController>();
        rig.game = gameObject->GetComponent<GameController>();
        // Leaves the tree unwired when a component is missing. The rig is still returned, possibly
        // with some pointers set.
        if (!rig.camera || !rig.player || !rig.level || !rig.game) return;

        rig.camera->SetReferences(rig.player, cameraObject->GetComponent<Engine::Camera>());
        rig.level->SetReferences(rig.player, rig.camera, rig.ground);
        rig.game->SetReferences(rig.player, rig.level, rig.camera);
        rig.player->SetCamera(rig.camera);
        if (auto* face = playerObject->GetComponentInChildren<PlayerFaceController>(true))
            face->SetLevelController(rig.level);
    });
    return rig;
}

GameplayRig BuildGameSceneContent() { return GameplayRig::BuildScene(); }

// Sets a world position, so a parent's own offset does not shift the object. An unknown template
// gives null. A rig without a level controller still places enemies but lists them nowhere.
Engine::GameObject* GameplayRig::Place(
    const std::string& templateName, Engine::Vector2 position, Engine::GameObject* parent) const
{
    Engine::GameObject* object = Engine::Templates::Instantiate(templateName, parent);
    if (!object) return nullptr;
    object->GetTransform().SetPosition(position);
    if (Enemy* enemy = object->GetComponent<Enemy>(); enemy && level) level->AddEnemy(enemy);
    return object;
}
