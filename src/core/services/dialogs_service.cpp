/*
 * Opens, stacks and closes the game's views and decides when user input is held back. Requests
 * arrive as notifications or direct calls; CreateDialog builds a view, records it by id and on a
 * stack, and attaches the two closing handlers, which later undo that bookkeeping and the pause.
 * Blocking operations are counted separately: the count controls a locker object and silences the
 * keys, and operations with a description also drive the wheel loader. LateUpdate routes keys and
 * then refreshes the wheel.
 */
#include "core/services/dialogs_service.h"

#include "core/attributes/inject.h"
#include "core/notifications/notification_params.h"
#include "core/settings/ui_system_settings.h"
#include "core/view_type.h"
#include "core/views/i_dialog_controller.h"
#include "core/views/i_shroud.h"
#include "core/views/i_ui_locker.h"
#include "core/views/i_view_keys.h"

#include "engine/input.h"
#include "engine/rect_transform.h"
#include "engine/templates.h"
#include "engine/time.h"

#include <algorithm>
#include <stdexcept>

namespace Core::Services {

using Notifications::NotificationParams;
using Notifications::NotificationParamsPtr;
using Notifications::NotificationType;

namespace {

// Keeps the local placement: interface nodes are laid out from their parent's rectangle.
void MoveUnder(Engine::GameObject& object, Engine::GameObject* parent)
{
    object.GetTransform().SetParent(parent ? &parent->GetTransform() : nullptr, false);
}

}  // namespace

void DialogsService::DeclareInjections(Attributes::InjectionDeclaration& inject) const
{
    Service::DeclareInjections(inject);
    inject.Field(&DialogsService::_uiSystemSettings);
}

void DialogsService::Awake()
{
    // SuppressUI schedules this by name, so the string must match the one it passes to Invoke and
    // CancelInvoke.
    RegisterInvokable("UnsuppressUI", [this] { UnsuppressUI(); });
}

std::vector<NotificationType> DialogsService::ObservedNotifications() const
{
    return {NotificationType::ShowView, NotificationType::CloseView, NotificationType::ShowAlert,
        NotificationType::UiBlockingOperationStart, NotificationType::UiBlockingOperationEnd};
}

// A null payload or one of another class makes the casts give null: view requests are then
// ignored, while blocking operations are still counted, as having no description.
void DialogsService::OnNotification(NotificationType type, const NotificationParamsPtr& params)
{
    switch (type) {
    case NotificationType::ShowView: {
        auto* show = dynamic_cast<Notifications::ShowViewNotificationParams*>(params.get());
        if (!show) return;
        // A request that comes too soon is dropped, not queued. The time is stamped after
        // CreateDialog returns, so a creation that throws doesn't start the cooldown, and direct
        // CreateDialog calls neither check nor restart it.
        if (Engine::Time::RealtimeSinceStartup() < _lastOpenedDialogTime + OPEN_DIALOG_COOLDOWN) return;
        UI::IDialogController* view = CreateDialog(show->ViewName, show->Options);
        _lastOpenedDialogTime = Engine::Time::RealtimeSinceStartup();
        // The data arrives after the InitializeDialog and Open coroutines were handed to
        // StartCoroutine, so their first steps may run without it.
        view->InitWithData(show->Data);
        return;
    }
    case NotificationType::CloseView:
        if (auto* close = dynamic_cast<Notifications::CloseViewNotificationParams*>(params.get()))
            CloseDialogByName(close->ViewName, close->Instant);
        return;
    case NotificationType::UiBlockingOperationStart:
    case NotificationType::UiBlockingOperationEnd: {
        auto* blocking = dynamic_cast<Notifications::UiBlockingNotificationParams*>(params.get());
        const std::string* description = blocking ? &blocking->OperationDescription : nullptr;
        if (type == NotificationType::UiBlockingOperationStart)
            IncreaseBlocking(description);
        else
            DecreaseBlocking(description);
        return;
    }
    default:
        return;  // ShowAlert is observed and has no handling.
    }
}

void DialogsService::SetIsDisplayingDialog(bool displaying)
{
    // Announced before it is stored: listeners still read the old value.
    if (displaying != _isDisplayingDialog)
        Dispatch(NotificationType::DisplayingDialogStateChanged, NotificationParams::Get(displaying));
    _isDisplayingDialog = displaying;
}

Engine::GameObject* DialogsService::AddViewFromTemplate(const std::string& templateName)
{
    return Engine::Templates::Instantiate(templateName, _dialogsRoot.Get());
}

UI::IDialogController* DialogsService::CreateDialog(UI::ViewName viewName, UI::ViewCreationOptions options)
{
    const std::string* templateName = _uiSystemSettings ? _uiSystemSettings->GetDialogTemplateForName(viewName) : nullptr;
    if (!templateName) throw std::runtime_error(Core::Format("The view {0} does not have prefab linked", viewName));
    return CreateDialog(*templateName, viewName, options);
}

// The node is built outside the roots, given its id and shroud, recorded, moved under the root for
// its type, and then opened. The exceptions for a missing node or component come before the view
// is recorded, so they leave no half-open entry.
UI::IDialogController* DialogsService::CreateDialog(
    const std::string& templateName, UI::ViewName viewName, UI::ViewCreationOptions options)
{
    // With the counter at 7 the id is "7" and the node's name ends in "_id:7"; the next view gets
    // 8, even if this one fails to build.
    std::string id = std::to_string(_viewIdsCounter);
    ++_viewIdsCounter;

    Engine::GameObject* node = Engine::Templates::Instantiate(templateName, nullptr);
    if (!node)
        throw std::runtime_error(Core::Format("The dialog {0} does not have BaseDialogController attached", viewName));
    node->SetActive(true);
    node->SetName(Core::Format("{0}_id:{1}", viewName, id));
    auto* view = node->GetComponent<UI::IDialogController>();
    if (!view) {
        Engine::GameObject::Destroy(node);
        throw std::runtime_error(Core::Format("The dialog {0} does not have BaseDialogController attached", viewName));
    }

    view->SetViewUID(id);
    view->SetViewName(viewName);
    OpenView entry{view, dynamic_cast<Engine::Component*>(view)};
    _lastDialog = entry;
    StartCoroutine(view->InitializeDialog());

    // Screens, widgets, loaders and lockers get no shroud, nor does a dialog opened with NoShroud.
    if (!UI::HasFlag(options, UI::ViewCreationOptions::NoShroud)
        && static_cast<UI::ViewType>(view->ViewTypeValue()) == UI::ViewType::Dialog && _uiSystemSettings) {
        if (Engine::GameObject* shroudNode
            = Engine::Templates::Instantiate(_uiSystemSettings->shroudTemplate, _dialogsRoot.Get())) {
            shroudNode->SetName("Shroud_" + node->Name());
            if (auto* shroud = shroudNode->GetComponent<UI::IShroud>()) {
                shroud->Initialize(view);
                StartCoroutine(shroud->Show(view->InDuration()));
                _shroudsByDialog[view] = dynamic_cast<Engine::Component*>(shroud);
            }
        }
    }

    _dialogsById[id] = entry;
    MoveUnder(*node, GetDialogsRoot(view->ViewTypeValue()));
    view->AddOnClosingBegin(UI::DialogEventHandler::Handler::Bind(this, &DialogsService::OnDialogClosingBegin));
    view->AddOnClosed(UI::DialogEventHandler::Handler::Bind(this, &DialogsService::OnDialogClosed));
    StartCoroutine(view->Open(UI::HasFlag(options, UI::ViewCreationOptions::DisplayWithoutAnimation)));

    _dialogStack.push_back(entry);
    SetIsDisplayingDialog(true);
    // _pauseState keeps the time scale from being set twice: with pausing dialogs A and B open, B
    // finds it already true, closing B leaves time stopped because A still pauses, and closing A
    // sets the scale back to 1.
    if (view->DispatchPause()) {
        if (!_pauseState) Engine::Time::SetTimeScale(0);
        _pauseState = true;
    }
    return view;
}

void DialogsService::LateUpdate()
{
    RouteKeys();
    UpdateWheelLoader();
}

void DialogsService::UpdateWheelLoader()
{
    const float now = Engine::Time::RealtimeSinceStartup();
    // A full-screen overlay (an ad) is what was waited for: the wait starts anew when it goes.
    if (_outsideWaits > 0 && Engine::Time::GameTimeHeld()) _outsideWaitSince = now;
    // A wait that began at 10 s brings up the wheel from 10 s plus WHEEL_LOADER_DELAY. While game
    // time is held the start keeps moving to now, so the elapsed time is zero.
    const bool wanted = _outsideWaits > 0 && now - _outsideWaitSince >= WHEEL_LOADER_DELAY;
    if (!wanted) {
        if (Engine::GameObject* wheel = _wheelLoader.Get()) Engine::GameObject::Destroy(wheel);
        _wheelLoader.Reset();
        return;
    }
    if (_wheelLoader) return;
    if (!_loaderRoot) _loaderRoot = Engine::GameObject::Create("Default Loader Root");
    if (_uiSystemSettings)
        _wheelLoader = Engine::Templates::Instantiate(_uiSystemSettings->wheelLoaderTemplate, _loaderRoot.Get());
}

void DialogsService::RouteKeys()
{
    if (!Engine::Input::HasCurrent()) return;
    Engine::Input& input = Engine::Input::Current();
    const float wheel = input.MouseWheel();
    const bool back = input.KeyPressed(Engine::Key::Escape);
    const bool enter = input.KeyPressed(Engine::Key::Return);
    // Blocked input is blocked for the keys too.
    if ((!back && !enter && wheel == 0) || _blockingOperationsCount > 0) return;
    // The topmost open dialog answers; while it opens or closes, nothing does.
    UI::IDialogController* dialog = nullptr;
    // Searched from the top of the stack; dead entries and views of other types are passed over,
    // and the !dialog test ends the search at the first match.
    for (auto it = _dialogStack.rbegin(); it != _dialogStack.rend() && !dialog; ++it)
        if (it->Alive() && it->view->ViewTypeValue() == static_cast<int>(UI::ViewType::Dialog)) dialog = it->view;
    // Stays null when the open dialog has no keys, and screens are then not tried. In the screen
    // loop each active match replaces the one before, so the final one listed wins.
    UI::IViewKeys* keys = nullptr;
    if (dialog) {
        if (dialog->IsClosing() || dialog->IsAnimating()) return;
        if (wheel != 0) dialog->OnWheel(wheel);
        keys = dialog->ViewObject().GetComponent<UI::IViewKeys>();
    } else if (_screensRoot) {
        // No dialog: the topmost screen that has keys.
        for (UI::IViewKeys* screenKeys : _screensRoot->GetComponentsInChildren<UI::IViewKeys>())
            if (dynamic_cast<Engine::Component*>(screenKeys)->GetGameObject().ActiveInHierarchy()) keys = screenKeys;
    }
    // TakeKeyPress is evaluated before the keys test, so the press is used up even when no view
    // answers it.
    if (back && input.TakeKeyPress(Engine::Key::Escape) && keys) keys->PressBack();
    if (enter && input.TakeKeyPress(Engine::Key::Return) && keys) keys->PressEnter();
}

void DialogsService::OnDialogClosingBegin(UI::IDialogController* view)
{
    Log("Dialog {0} started to close", view->GetViewUID());
    if (UI::IShroud* shroud = ShroudOf(view)) StartCoroutine(shroud->Hide(view->OutDuration()));
}

void DialogsService::OnDialogClosed(UI::IDialogController* view)
{
    Log("Dialog closed: {0}. Id = {1}", view->GetViewName(), view->GetViewUID());
    // Removal works by equality: these freshly bound handlers must match the ones CreateDialog
    // added.
    view->RemoveOnClosingBegin(UI::DialogEventHandler::Handler::Bind(this, &DialogsService::OnDialogClosingBegin));
    view->RemoveOnClosed(UI::DialogEventHandler::Handler::Bind(this, &DialogsService::OnDialogClosed));
    _dialogsById.erase(view->GetViewUID());
    _shroudsByDialog.erase(view);
    // Dead entries go as well, because the pause check below calls through open.view without
    // testing Alive.
    std::erase_if(_dialogStack, [view](const OpenView& open) { return open.view == view || !open.Alive(); });

    if (view->DispatchPause()) {
        bool stillPaused = std::any_of(
            _dialogStack.begin(), _dialogStack.end(), [](const OpenView& open) { return open.view->DispatchPause(); });
        if (!stillPaused) {
            if (_pauseState) Engine::Time::SetTimeScale(1);
            _pauseState = false;
        }
    }
    // With the stack empty _lastDialog keeps its old entry, and GetLastDialog tests Alive before
    // handing it out.
    if (!_dialogStack.empty())
        _lastDialog = _dialogStack.back();
    else
        SetIsDisplayingDialog(false);
}

// An unknown or dead id throws, whereas closing by name logs a miss and returns.
void DialogsService::CloseDialog(const std::string& id)
{
    Log("Closing dialog: {0}", id);
    auto it = _dialogsById.find(id);
    if (it == _dialogsById.end() || !it->second.Alive())
        throw std::runtime_error("Can't find dialog " + id + " to close");
    it->second.view->CloseDialog(false);
}

void DialogsService::CloseDialogByName(UI::ViewName viewName, bool instant)
{
    Log("Closing dialog: {0}", viewName);
    if (UI::IDialogController* view = GetOpenedDialogByName(viewName))
        view->CloseDialog(instant);
    else
        Log("Can't find dialog {0} to close", viewName);
}

UI::IDialogController* DialogsService::GetOpenedDialogByName(UI::ViewName viewName)
{
    for (auto it = _dialogStack.rbegin(); it != _dialogStack.rend(); ++it)
        if (it->Alive() && it->view->GetViewName() == viewName) return it->view;
    return nullptr;
}

UI::IDialogController* DialogsService::GetLastDialog() { return _lastDialog.Alive() ? _lastDialog.view : nullptr; }

UI::IUiLocker* DialogsService::Locker() const { return dynamic_cast<UI::IUiLocker*>(_uiLocker.Get()); }

UI::IShroud* DialogsService::ShroudOf(const UI::IDialogController* view) const
{
    auto it = _shroudsByDialog.find(view);
    return it == _shroudsByDialog.end() ? nullptr : dynamic_cast<UI::IShroud*>(it->second.Get());
}

void DialogsService::SuppressUI(float duration)
{
    if (Engine::UiHitTester* raycaster = _raycaster.Get()) raycaster->SetEnabled(false);
    // The latest call's end time counts: a suppression of 5 begun at time 0 and one of 1 begun at
    // time 2 end at 3. Without the cancel, an older timer could re-enable input in the middle of a
    // newer suppression.
    CancelInvoke("UnsuppressUI");
    Invoke("UnsuppressUI", duration);
}

void DialogsService::UnsuppressUI()
{
    if (Engine::UiHitTester* raycaster = _raycaster.Get()) raycaster->SetEnabled(true);
}

void DialogsService::IncreaseBlocking(const std::string* description)
{
    ++_blockingOperationsCount;
    // The short-circuit keeps operations without a description out of _outsideWaits. The clock
    // starts when that count leaves 0, so a second overlapping wait, 1 to 2, keeps the first one's
    // start.
    if (description && !description->empty() && _outsideWaits++ == 0)
        _outsideWaitSince = Engine::Time::RealtimeSinceStartup();
    Log("Added operation. Description: {0}. Blocking operations count: {1}",
        description ? *description : std::string("UNKNOWN"), _blockingOperationsCount);
    if (_uiLocker) return;
    if (!_lockerRoot) _lockerRoot = Engine::GameObject::Create("Default Locker Root");
    if (!_uiSystemSettings) return;
    if (Engine::GameObject* locker
        = Engine::Templates::Instantiate(_uiSystemSettings->uiLockerTemplate, _lockerRoot.Get()))
        _uiLocker = dynamic_cast<Engine::Component*>(locker->GetComponent<UI::IUiLocker>());
}

void DialogsService::DecreaseBlocking(const std::string* description)
{
    if (_blockingOperationsCount > 0) --_blockingOperationsCount;
    // An End must carry a description if its Start did, or _outsideWaits stays up and the wheel
    // keeps showing. The tests against zero keep an unmatched End from driving either count
    // negative.
    if (description && !description->empty() && _outsideWaits > 0) --_outsideWaits;
    Log("Removed operation. Description: {0}. Blocking operations count: {1}",
        description ? *description : std::string("UNKNOWN"), _blockingOperationsCount);
    // The locker goes with the last operation: after Start, Start, End the count is 1 and it
    // stays.
    if (_blockingOperationsCount == 0 && _uiLocker) {
        if (UI::IUiLocker* locker = Locker()) locker->Destroy();
        _uiLocker.Reset();
    }
}

IDialogsService& DialogsService::SetRoot(Engine::WeakRef<Engine::GameObject>& slot, Engine::GameObject* root)
{
    if (Engine::GameObject* old = slot.Get(); old && old != root) {
        // The children are copied first, since moving one changes the list being walked. Destroyed
        // children stay behind.
        std::vector<Engine::GameObject*> children;
        for (const auto& child : old->Children())
            if (!child->IsDestroyed()) children.push_back(child.get());
        for (Engine::GameObject* child : children) MoveUnder(*child, root);
    }
    slot = root;
    return *this;
}

Engine::Vector2 DialogsService::DialogsRootSize() const
{
    // The live rectangle wins; the stored size serves when the root or its RectTransform is
    // absent.
    if (Engine::GameObject* root = _dialogsRoot.Get())
        if (auto* rect = root->GetComponent<Engine::RectTransform>()) return rect->size();
    return _dialogsRootSize;
}

// CreateDialog uses the result as the new parent, so a root that isn't set, like a type outside
// the list, gives the view a null parent.
Engine::GameObject* DialogsService::GetDialogsRoot(int viewType) const
{
    switch (static_cast<UI::ViewType>(viewType)) {
    case UI::ViewType::Screen:
        return _screensRoot.Get();
    case UI::ViewType::Widget:
        return _widgetsRoot.Get();
    case UI::ViewType::Dialog:
        return _dialogsRoot.Get();
    case UI::ViewType::Loader:
        return _loaderRoot.Get();
    case UI::ViewType::Locker:
        return _lockerRoot.Get();
    }
    return nullptr;
}

}  // namespace Core::Services
