#pragma once
// The levels menu: the levels page by page (swipe up or the next button for the following
// page, swipe down or the previous button for the one before), each tile with its number, its
// stars and a lock until the level is reached. There is no last page: pages past the known
// levels show locked tiles. Choosing an unlocked level loads it and closes the menu.

#include "ui/base_view_controller.h"

#include "engine/button.h"
#include "engine/finger.h"
#include "engine/input_subscription.h"

#include <vector>

namespace Core::Services {
class IPlayerDataService;
}

namespace UI {

class LevelsMenuItem;
class LocalizedItemFormatable;

class LevelsMenuDialog final : public BaseViewController {
public:
    // What the template builds: the tile template, the node the tiles go under, the tiles on a
    // page and the previous button (hidden on the first page).
    struct References {
        std::string menuItemTemplate;
        Engine::GameObject* menuItemsParent = nullptr;
        int maxPageItems = 12;
        Engine::GameObject* prevButton = nullptr;
    };
    void SetReferences(const References& references);

    Engine::WeakRef<Engine::Button> nextButton;
    Engine::WeakRef<Engine::Button> backButton;
    // "Page 2" under the title (optional).
    Engine::WeakRef<LocalizedItemFormatable> pageLabel;

    void InitWithData(const std::any& data) override;
    void OpenPage(int pageIndex);
    void NextPage();
    void PrevPage();
    void OnBackButtonClick();
    void OnSwipeUp(const Engine::Finger& finger);
    void OnSwipeDown(const Engine::Finger& finger);
    // The wheel turns the pages as the swipes do: towards the user, the next page.
    void OnWheel(float steps) override;
    void OnOpenLevelFromMenu(
        Core::Notifications::NotificationType type, const Core::Notifications::NotificationParamsPtr& params);

    int CurrentPage() const { return _currentPage; }
    Engine::GameObject* PrevButton() const { return _prevButton.Get(); }
    // The tiles, created with the first page and reused for every page.
    std::vector<LevelsMenuItem*> Items() const;

    void OnAppInitialized() override;

protected:
    void DeclareInjections(Core::Attributes::InjectionDeclaration& inject) const override;

private:
    std::string _menuItemTemplate;
    Engine::WeakRef<Engine::GameObject> _menuItemsParent;
    int _maxPageItems = 12;
    Engine::WeakRef<Engine::GameObject> _prevButton;
    Core::Services::IPlayerDataService* _playerDataService = nullptr;
    int _currentPage = 0;
    std::vector<Engine::WeakRef<LevelsMenuItem>> _items;
    bool _levelChosen = false;
    Engine::InputSubscription _swipeUp;
    Engine::InputSubscription _swipeDown;
};

}  // namespace UI
