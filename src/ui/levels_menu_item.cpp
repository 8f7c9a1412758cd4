/*
 * Shows one level's state on a tile and reports presses on it. A press counts only after Init has
 * unlocked the tile, since _unlocked starts false. The dialog calls Init again for each page, so
 * one tile stands for different levels over time. A press travels as an OpenLevelFromMenu
 * notification that carries the zero-based level number.
 */
#include "ui/levels_menu_item.h"

#include "ui/view_bindings.h"

#include "core/notifications/notification_params.h"
#include "core/services/i_player_data_service.h"

#include <string>

namespace UI {

using Core::Notifications::NotificationParams;
using Core::Notifications::NotificationType;

void LevelsMenuItem::DeclareInjections(Core::Attributes::InjectionDeclaration& inject) const
{
    DIBehaviour::DeclareInjections(inject);
    inject.Field(&LevelsMenuItem::_playerDataService);
}

void LevelsMenuItem::OnAppInitialized()
{
    DIBehaviour::OnAppInitialized();
    BindClick(button.Get(), this, &LevelsMenuItem::OnMenuItemPressed);
}

void LevelsMenuItem::Init(int levelNumber, const std::optional<LevelStatus>& levelStatus)
{
    // No status and a status that is not unlocked both lock the tile, so the star loop reads
    // levelStatus only when it holds a value.
    _unlocked = levelStatus && levelStatus->Unlocked;
    if (Engine::GameObject* lock = _lockImage.Get()) lock->SetActive(!_unlocked);
    // A locked tile keeps its star nodes as they were: the lock covers them.
    if (_unlocked)
        for (std::size_t i = 0; i < _stars.size(); ++i)
            if (Engine::GameObject* star = _stars[i].Get()) star->SetActive(static_cast<int>(i) < levelStatus->Stars);
    _levelNumber = levelNumber;
    if (Engine::Label* text = _levelNumberText.Get()) text->SetText(std::to_string(levelNumber + 1));
    if (Engine::Image* tile = _tile.Get()) {
        // LastLevel is compared with the zero-based number, not with the label's text, which is
        // one higher.
        const bool current = _playerDataService && _playerDataService->LastLevel() == levelNumber;
        tile->picture = current ? CURRENT_PICTURE : UNLOCKED_PICTURE;
    }
}

void LevelsMenuItem::OnMenuItemPressed()
{
    if (!_unlocked) return;
    Dispatch(NotificationType::OpenLevelFromMenu, NotificationParams::Get(_levelNumber));
}

}  // namespace UI
