#pragma once
// Spins its object about the view axis by RotatorSpeed × frame time × 10 degrees a frame.

#include "core/di_behaviour.h"
#include "core/settings/game_settings.h"

class Rotator : public Core::DIBehaviour {
public:
    void Update() override;

protected:
    void DeclareInjections(Core::Attributes::InjectionDeclaration& inject) const override;

private:
    Core::Settings::GameSettings* _gameSettings = nullptr;
};
