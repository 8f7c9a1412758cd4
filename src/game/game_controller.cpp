#include "game/game_controller.h"

#include "game/camera_controller.h"
#include "game/level_controller.h"
#include "game/player.h"

void GameController::DeclareInjections(Core::Attributes::InjectionDeclaration& inject) const
{
    DIBehaviour::DeclareInjections(inject);
    inject.Field(&GameController::_gameSettings);
}

void GameController::SetReferences(Player* player, LevelController* levelController, CameraController* camera)
{
    _player = player;
    _levelController = levelController;
    _camera = camera;
}

float GameController::ComputeBottomLine(const CameraController& camera)
{
    return camera.CameraHeight() - camera.ViewportToUnits(BOTTOM_STRIP);
}

void GameController::UpdateBottomLine()
{
    if (_gameSettings && _camera) _gameSettings->BottomLine = ComputeBottomLine(*_camera);
}
