/*
 * Pages through the levels by giving one set of tiles new levels to show. InitWithData picks the
 * starting page and OpenPage does the work; the page buttons, the swipes and the wheel all end in
 * OpenPage, one page up or down. A pressed tile does not call the dialog: it sends
 * OpenLevelFromMenu, which InitWithData subscribes to, and the handler answers with LoadLevel and
 * closes the menu. Pages and levels count from zero inside and from one on screen.
 */
#include "ui/levels_menu_dialog.h"

#include "ui/levels_menu_item.h"
#include "ui/localized_item_formatable.h"
#include "ui/view_bindings.h"
#include "ui/view_closing.h"

#include "core/notifications/notification_params.h"
#include "core/services/i_player_data_service.h"

#include "engine/log.h"
#include "engine/templates.h"
#include "engine/touch.h"

#include <fmt/format.h>

namespace UI {

using Core::Notifications::NotificationHandler;
using Core::Notifications::NotificationParams;
using Core::Notifications::NotificationParamsPtr;
using Core::Notifications::NotificationType;

void LevelsMenuDialog::SetReferences(const References& r)
{
    _menuItemTemplate = r.menuItemTemplate;
    _menuItemsParent = r.menuItemsParent;
    _maxPageItems = r.maxPageItems;
    _prevButton = r.prevButton;
}

void LevelsMenuDialog::DeclareInjections(Core::Attributes::InjectionDeclaration& inject) const
{
    BaseViewController::DeclareInjections(inject);
    inject.Field(&LevelsMenuDialog::_playerDataService);
}

void LevelsMenuDialog::OnAppInitialized()
{
    BaseViewController::OnAppInitialized();
    IgnoreTapsWhileClosing(*this);
    BindClick(nextButton.Get(), this, &LevelsMenuDialog::NextPage);
    if (Engine::GameObject* prev = _prevButton.Get())
        BindClick(prev->GetComponent<Engine::Button>(), this, &LevelsMenuDialog::PrevPage);
    BindClick(backButton.Get(), this, &LevelsMenuDialog::OnBackButtonClick);
    if (Engine::Touch::HasCurrent()) {
        // Swipes of presses the interface owns: not one that began on an overlay or the debug panel.
        Engine::WeakRef<LevelsMenuDialog> self(this);
        // The callback holds the dialog weakly, so a swipe reported after the dialog is gone does
        // nothing. The owner is tested here and not in OnSwipeUp, which lets OnWheel call that
        // handler with a blank finger.
        _swipeUp = Engine::Touch::Current().OnFingerSwipe(Engine::SwipeDirection::Up, [self](const Engine::Finger& f) {
            if (self && f.owner == Engine::Finger::INTERFACE) self->OnSwipeUp(f);
        });
        _swipeDown
            = Engine::Touch::Current().OnFingerSwipe(Engine::SwipeDirection::Down, [self](const Engine::Finger& f) {
                  if (self && f.owner == Engine::Finger::INTERFACE) self->OnSwipeDown(f);
              });
    }
}

std::vector<LevelsMenuItem*> LevelsMenuDialog::Items() const
{
    std::vector<LevelsMenuItem*> items;
    // Tiles that no longer exist are left out, so an index in the result can differ from the one
    // in _items.
    for (const auto& item : _items)
        if (LevelsMenuItem* i = item.Get()) items.push_back(i);
    return items;
}

void LevelsMenuDialog::InitWithData(const std::any& data)
{
    BaseViewController::InitWithData(data);
    const int last = _playerDataService ? _playerDataService->LastLevel() : 0;
    // Starts on the page that holds the last level: with 12 tiles and last level 30, 30 / 12 gives
    // page 2, levels 24 to 35. A page size of zero or less opens page 0 and avoids a division by
    // zero.
    OpenPage(_maxPageItems > 0 ? last / _maxPageItems : 0);
    Subscribe(
        NotificationType::OpenLevelFromMenu, NotificationHandler::Bind(this, &LevelsMenuDialog::OnOpenLevelFromMenu));
}

void LevelsMenuDialog::OpenPage(int pageIndex)
{
    // PrevPage on page 0 asks for page -1 and ends here, with the current page unchanged.
    if (pageIndex < 0) return;
    _currentPage = pageIndex;
    static const std::vector<LevelStatus> none;
    const std::vector<LevelStatus>& statuses = _playerDataService ? _playerDataService->LevelStatusList() : none;
    // Tiles are built while there are none. If the very first one fails, _items stays empty and
    // the next call tries again; if a later one fails, the page keeps the tiles made so far.
    if (_items.empty()) {
        for (int i = 0; i < _maxPageItems; ++i) {
            Engine::GameObject* node = Engine::Templates::Instantiate(_menuItemTemplate, _menuItemsParent.Get());
            LevelsMenuItem* item = node ? node->GetComponent<LevelsMenuItem>() : nullptr;
            if (!item) {
                Engine::Log::Error("[LevelsMenuDialog] The template \"{}\" has no LevelsMenuItem", _menuItemTemplate);
                if (node) Engine::GameObject::Destroy(node);
                break;
            }
            _items.emplace_back(item);
        }
    }
    // On page 2 with 12 tiles the first level is 24, so tile 3 gets level 27 and shows 28.
    const int first = _currentPage * _maxPageItems;
    for (std::size_t i = 0; i < _items.size(); ++i) {
        LevelsMenuItem* item = _items[i].Get();
        if (!item) continue;
        const int level = first + static_cast<int>(i);
        std::optional<LevelStatus> status;
        if (level < static_cast<int>(statuses.size())) status = statuses[static_cast<std::size_t>(level)];
        item->Init(level, status);
    }
    if (Engine::GameObject* prev = _prevButton.Get()) prev->SetActive(_currentPage > 0);
    if (LocalizedItemFormatable* label = pageLabel.Get())
        label->FormatLocalizedText("", fmt::format(" {0}", _currentPage + 1));
}

void LevelsMenuDialog::NextPage() { OpenPage(_currentPage + 1); }

void LevelsMenuDialog::PrevPage()
{
    PlayClickSound();
    OpenPage(_currentPage - 1);
}

void LevelsMenuDialog::OnBackButtonClick() { CloseDialog(false); }

void LevelsMenuDialog::OnSwipeUp(const Engine::Finger&)
{
    // Swipes do not come through the buttons, so they need their own check once closing has begun.
    if (CloseStarted()) return;
    OpenPage(_currentPage + 1);
}

void LevelsMenuDialog::OnSwipeDown(const Engine::Finger&)
{
    if (CloseStarted()) return;
    PrevPage();
}

void LevelsMenuDialog::OnWheel(float steps)
{
    if (steps < 0) OnSwipeUp(Engine::Finger{});
    if (steps > 0) OnSwipeDown(Engine::Finger{});
}

void LevelsMenuDialog::OnOpenLevelFromMenu(NotificationType, const NotificationParamsPtr& params)
{
    // The pointer form of any_cast yields null for empty data or another type instead of throwing,
    // so such a notification is ignored.
    const int* level = params ? std::any_cast<int>(&params->Data) : nullptr;
    // One choice per menu: a second tap while the menu closes must not load again.
    if (!level || _levelChosen) return;
    _levelChosen = true;
    PlayClickSound();
    Dispatch(NotificationType::LoadLevel, NotificationParams::Get(*level));
    CloseDialog(false);
}

}  // namespace UI
