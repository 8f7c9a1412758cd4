#pragma once
// The game flow around the levels. This part holds what the gameplay objects rely on: the one
// shared game-state value and the screen's bottom line; the level flow is built around it.

#include "game/game_state.h"

#include "core/di_behaviour.h"
#include "core/settings/game_settings.h"

#include "engine/object.h"

class CameraController;
class LevelController;
class Player;

class GameController : public Core::DIBehaviour {
public:
    // Whether a level is being played; InMenu when the program starts.
    static inline GameState CurrentGameState = GameState::InMenu;

    // Share of the view's height kept clear at the bottom of the screen for the banner.
    static constexpr float BOTTOM_STRIP = 0.0703125f;

    void SetReferences(Player* player, LevelController* levelController, CameraController* camera);

    // GameSettings.BottomLine = CameraHeight − ViewportToUnits(BOTTOM_STRIP), 0.859375 × CameraHeight.
    void UpdateBottomLine();
    static float ComputeBottomLine(const CameraController& camera);

protected:
    void DeclareInjections(Core::Attributes::InjectionDeclaration& inject) const override;

private:
    Core::Settings::GameSettings* _gameSettings = nullptr;
    Engine::WeakRef<Player> _player;
    Engine::WeakRef<LevelController> _levelController;
    Engine::WeakRef<CameraController> _camera;
};
