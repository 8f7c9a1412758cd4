#pragma once
// Puts the game screen (the in-game HUD) on the interface's screens layer for as long as the game
// scene lives. The screens layer outlives scene loads, so the host removes its HUD when the scene
// goes, and a reloaded scene never shows two.

#include "core/di_behaviour.h"
#include "core/services/i_dialogs_service.h"
#include "ui/game_view_templates.h"

#include "engine/object.h"

#include <string>

namespace Engine {
class GameObject;
}

namespace UI {

class GameScreenHost final : public Core::DIBehaviour {
public:
    // The screen it puts up (the climb has its own).
    std::string templateName = GAME_SCREEN_TEMPLATE;

    void OnAppInitialized() override;
    void OnDestroy() override;
    void DeclareInjections(Core::Attributes::InjectionDeclaration& inject) const override;

    Engine::GameObject* Screen() const { return _screen.Get(); }

private:
    Core::Services::IDialogsService* _dialogsService = nullptr;
    Engine::WeakRef<Engine::GameObject> _screen;
};

}  // namespace UI
