#pragma once
// One tile of the levels menu: the level's number, its stars and, for a level not yet reached,
// the lock covering it. Pressing an unlocked tile asks the menu to load its level; a locked
// tile ignores the press. The tile of the level last played has its own highlight.

#include "core/data/level_status.h"
#include "core/di_behaviour.h"

#include "engine/button.h"
#include "engine/image.h"
#include "engine/label.h"

#include <optional>
#include <string>
#include <vector>

namespace Core::Services {
class IPlayerDataService;
}

namespace UI {

class LevelsMenuItem final : public Core::DIBehaviour {
public:
    static constexpr const char* UNLOCKED_PICTURE = "ui/level_tile_unlocked";
    static constexpr const char* CURRENT_PICTURE = "ui/level_tile_current";

    // Authored in the template.
    Engine::WeakRef<Engine::GameObject> _lockImage;
    std::vector<Engine::WeakRef<Engine::GameObject>> _stars;
    Engine::WeakRef<Engine::Label> _levelNumberText;
    Engine::WeakRef<Engine::Image> _tile;
    Engine::WeakRef<Engine::Button> button;

    // `levelStatus` is absent for a level beyond the known list (shown locked).
    void Init(int levelNumber, const std::optional<LevelStatus>& levelStatus);
    void OnMenuItemPressed();

    int LevelNumber() const { return _levelNumber; }
    bool Unlocked() const { return _unlocked; }

    void OnAppInitialized() override;

protected:
    void DeclareInjections(Core::Attributes::InjectionDeclaration& inject) const override;

private:
    Core::Services::IPlayerDataService* _playerDataService = nullptr;
    int _levelNumber = 0;
    bool _unlocked = false;
};

}  // namespace UI
