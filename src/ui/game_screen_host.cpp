/*
 * Puts one screen, built from the template named in templateName, under the dialogs service's
 * screens root and gives its GameScreen the level controller found in the world. The injected
 * service has to be set before OnAppInitialized uses it.
 */
#include "ui/game_screen_host.h"

#include "game/level_controller.h"
#include "ui/game_screen.h"
#include "ui/game_view_templates.h"

#include "engine/log.h"
#include "engine/templates.h"
#include "engine/world.h"

namespace UI {

void GameScreenHost::DeclareInjections(Core::Attributes::InjectionDeclaration& inject) const
{
    DIBehaviour::DeclareInjections(inject);
    inject.Field(&GameScreenHost::_dialogsService);
}

void GameScreenHost::OnAppInitialized()
{
    DIBehaviour::OnAppInitialized();
    Engine::GameObject* root = _dialogsService ? _dialogsService->GetScreensRootTransform() : nullptr;
    if (!root) {
        Engine::Log::Error("[GameScreenHost] No screens layer to put the game screen on");
        return;
    }
    Engine::GameObject* screen = Engine::Templates::Instantiate(templateName, root);
    if (!screen) return;
    _screen = screen;
    // The climb's template carries ClimbScreen instead of GameScreen, so it gets no controller
    // here and simply stays up.
    if (auto* view = screen->GetComponent<GameScreen>())
        view->SetLevelController(Engine::World::Current().FindObjectOfType<LevelController>());
}

void GameScreenHost::OnDestroy()
{
    Engine::GameObject::Destroy(_screen.Get());
    DIBehaviour::OnDestroy();
}

}  // namespace UI
