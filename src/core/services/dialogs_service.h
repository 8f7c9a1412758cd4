#pragma once
// The dialogs service of the display subsystem (see IDialogsService). Views requested with the
// ShowView notification are subject to a cooldown of OPEN_DIALOG_COOLDOWN real seconds; views
// created directly are not.
//
// Blocking operations show the locker, which takes every press and draws nothing. One that names
// what it waits for (a description: an ad coming up, a sign-in) is a wait on something outside
// the game: once such a wait has lasted WHEEL_LOADER_DELAY real seconds with nothing full-screen
// over the game (game time not held), the loading wheel shows on the loader layer until the last
// such wait ends. Routines of the views' opening and of the shrouds run on this
// service's component, so they go on while a view's node is switched off.

#include "core/attributes/injection_alias.h"
#include "core/services/i_dialogs_service.h"
#include "core/services/service.h"

#include "engine/game_object.h"
#include "engine/ui_hit_tester.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace Core::Settings {
class UiSystemSettings;
}
namespace UI {
class IShroud;
class IUiLocker;
}  // namespace UI

namespace Core::Services {

class DialogsService final : public Service, public IDialogsService {
    CORE_INJECTION_ALIAS(IDialogsService)

public:
    static constexpr float OPEN_DIALOG_COOLDOWN = 0.1f;
    static constexpr float WHEEL_LOADER_DELAY = 0.5f;

    // The dialogs root's size as laid out now (it follows the window), else the size set.
    Engine::Vector2 DialogsRootSize() const override;
    void SetDialogsRootSize(Engine::Vector2 size) override { _dialogsRootSize = size; }
    bool IsDisplayingDialog() const override { return _isDisplayingDialog; }
    void SetIsDisplayingDialog(bool displaying) override;
    Engine::UiHitTester* Raycaster() const override { return _raycaster.Get(); }
    void SetRaycaster(Engine::UiHitTester* raycaster) override { _raycaster = raycaster; }
    Engine::GameObject* AddViewFromTemplate(const std::string& templateName) override;
    void CloseDialog(const std::string& id) override;
    void CloseDialogByName(UI::ViewName viewName, bool instant) override;
    void SuppressUI(float duration) override;
    UI::IDialogController* CreateDialog(UI::ViewName viewName, UI::ViewCreationOptions options) override;
    // The same with a given template (no settings lookup).
    UI::IDialogController* CreateDialog(
        const std::string& templateName, UI::ViewName viewName, UI::ViewCreationOptions options);
    UI::IDialogController* GetLastDialog() override;
    UI::IDialogController* GetOpenedDialogByName(UI::ViewName viewName) override;

    Engine::GameObject* GetScreensRootTransform() const override { return _screensRoot.Get(); }
    Engine::GameObject* GetWidgetsRootTransform() const override { return _widgetsRoot.Get(); }
    Engine::GameObject* GetDialogsRootTransform() const override { return _dialogsRoot.Get(); }
    Engine::GameObject* GetLoaderRootTransform() const override { return _loaderRoot.Get(); }
    Engine::GameObject* GetLockerRootTransform() const override { return _lockerRoot.Get(); }
    IDialogsService& SetScreensRootTransform(Engine::GameObject* root) override { return SetRoot(_screensRoot, root); }
    IDialogsService& SetWidgetsRootTransform(Engine::GameObject* root) override { return SetRoot(_widgetsRoot, root); }
    IDialogsService& SetDialogsRootTransform(Engine::GameObject* root) override { return SetRoot(_dialogsRoot, root); }
    IDialogsService& SetLoaderRootTransform(Engine::GameObject* root) override { return SetRoot(_loaderRoot, root); }
    IDialogsService& SetLockerRootTransform(Engine::GameObject* root) override { return SetRoot(_lockerRoot, root); }
    // The root of a view type, or null.
    Engine::GameObject* GetDialogsRoot(int viewType) const;

    std::vector<Notifications::NotificationType> ObservedNotifications() const override;
    void OnNotification(Notifications::NotificationType type, const Notifications::NotificationParamsPtr& params) override;

    // Observable state (tests, the debug panel).
    std::uint32_t BlockingOperationsCount() const { return _blockingOperationsCount; }
    bool PauseState() const { return _pauseState; }
    std::size_t OpenViewCount() const { return _dialogStack.size(); }
    UI::IUiLocker* Locker() const;
    bool IsWheelLoaderShown() const { return static_cast<bool>(_wheelLoader); }
    UI::IShroud* ShroudOf(const UI::IDialogController* view) const;

    void Awake() override;
    // The keys and the wheel go to the view on top (see RouteKeys).
    void LateUpdate() override;

protected:
    void DeclareInjections(Attributes::InjectionDeclaration& inject) const override;

private:
    struct OpenView {
        UI::IDialogController* view = nullptr;
        Engine::WeakRef<Engine::Component> component;  // the same view, to notice it is gone
        bool Alive() const { return component.Get() != nullptr; }
    };

    IDialogsService& SetRoot(Engine::WeakRef<Engine::GameObject>& slot, Engine::GameObject* root);
    void OnDialogClosingBegin(UI::IDialogController* view);
    void OnDialogClosed(UI::IDialogController* view);
    void IncreaseBlocking(const std::string* description);
    void DecreaseBlocking(const std::string* description);
    void UnsuppressUI();
    // Escape / Back, Enter and the wheel, taken after the overlays above the interface had their
    // turn: the topmost open dialog answers (nothing while it opens or closes), with no dialog
    // the topmost screen (the game screen's pause); nothing while input is blocked.
    void RouteKeys();
    void UpdateWheelLoader();

    std::map<std::string, OpenView> _dialogsById;
    std::vector<OpenView> _dialogStack;
    std::map<const UI::IDialogController*, Engine::WeakRef<Engine::Component>> _shroudsByDialog;
    std::uint32_t _blockingOperationsCount = 0;
    std::uint32_t _outsideWaits = 0;  // blocking operations with a description
    float _outsideWaitSince = 0;
    Engine::WeakRef<Engine::GameObject> _wheelLoader;
    Engine::WeakRef<Engine::GameObject> _screensRoot, _widgetsRoot, _dialogsRoot, _loaderRoot, _lockerRoot;
    OpenView _lastDialog;
    Engine::WeakRef<Engine::Component> _uiLocker;
    Settings::UiSystemSettings* _uiSystemSettings = nullptr;
    std::int32_t _viewIdsCounter = 0;
    bool _isDisplayingDialog = false;
    bool _pauseState = false;
    float _lastOpenedDialogTime = 0;
    Engine::Vector2 _dialogsRootSize{};
    Engine::WeakRef<Engine::UiHitTester> _raycaster;
};

}  // namespace Core::Services
