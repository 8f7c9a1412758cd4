/*
 * Carries a view from set-up through opening to closing. One path runs InitializeDialog, Open and
 * Close, and ends by destroying the object; the other, StartDisplay and StartHide, is guarded by
 * _isAnimating, and its animated hide only deactivates the object. Both choose between an
 * animation clip, a curve driven by unscaled time and a plain fade for reduced motion. The
 * coroutines hold a weak reference to the view and test it after their waits, since the view may
 * be destroyed in between.
 */
#include "ui/base_view_controller.h"

#include "core/notifications/notification_params.h"
#include "core/services/accessibility_options.h"
#include "core/services/i_dialogs_service.h"
#include "core/services/i_preferences_service.h"
#include "core/services/i_sound_service.h"

#include "engine/button.h"
#include "engine/canvas.h"
#include "engine/game_object.h"
#include "engine/log.h"
#include "engine/renderer.h"
#include "engine/time.h"
#include "engine/toggle.h"
#include "engine/type_name.h"

namespace UI {

using Core::Notifications::NotificationType;

void BaseViewController::DeclareInjections(Core::Attributes::InjectionDeclaration& inject) const
{
    DIBehaviour::DeclareInjections(inject);
    inject.ProtectedField(&BaseViewController::_dialogsService);
    inject.ProtectedField(&BaseViewController::_soundService);
    inject.ProtectedField(&BaseViewController::_viewPreferences);
}

bool BaseViewController::ReducedMotion() const
{
    // Without injected preferences the answer is false, so views animate in full.
    return _viewPreferences && _viewPreferences->GetBool(Data::AccessibilityKeys::REDUCED_MOTION, false);
}

std::string BaseViewController::ViewText() const
{
    return GetGameObject().Name() + " (" + Engine::TypeNameOf(*this) + ")";
}

void BaseViewController::OnAppInitialized()
{
    DIBehaviour::OnAppInitialized();
    GetDialogData();
    SetDialogData();
    // The click sound is attached here, so a subclass that calls this base method first gets the
    // sound registered ahead of its own handlers.
    SetButtonListeners();
}

void BaseViewController::SetDialogData()
{
    auto adopt = [this](const std::shared_ptr<const Engine::AnimationClip>& clip, float& duration, const char* suffix) {
        if (!clip) return;
        // The clip's length replaces the authored duration, keeping curve-driven fades as long as
        // the clip they stand in for. A clip the player lacks is logged and then added, because it
        // is later played by name.
        duration = clip->length;
        Engine::Animation* player = dialogAnimation.Get();
        if (player && !player->HasClip(clip->name)) {
            Engine::Log::Error("{}{}", ViewText(), suffix);
            player->AddClip(clip, clip->name);
        }
    };
    adopt(showClip, inDuration, " - Does not have its show clip assigned to its Animation component in the inspector.");
    adopt(hideClip, outDuration, " - Does not have its hide clip assigned to its Animation component in the inspector.");
}

void BaseViewController::SetButtonListeners()
{
    Engine::WeakRef<BaseViewController> self = this;
    auto click = [self] {
        if (self) self->PlayClickSound();
    };
    // Runs once over the children present now. A button that is not interactable at this moment
    // gets no click sound, even if it is enabled later.
    for (Engine::Button* button : GetGameObject().GetComponentsInChildren<Engine::Button>())
        if (button->interactable) button->onClick.AddListener(click);
    for (Engine::Toggle* toggle : GetGameObject().GetComponentsInChildren<Engine::Toggle>())
        toggle->onValueChanged.AddListener([click](bool) { click(); });
}

void BaseViewController::PlayClickSound()
{
    if (_soundService) _soundService->PlaySound("Click", 1, false, false, 1);
}

void BaseViewController::InitWithData(const std::any&) { }

void BaseViewController::Destroy() { Engine::GameObject::Destroy(&GetGameObject()); }

void BaseViewController::OnShroudClicked()
{
    if (_isCloseEnable) CloseDialog(false);
}

void BaseViewController::CloseDialog(bool instant)
{
    // Closing is one-way: _closeStarted is not cleared again in these methods, so repeated calls
    // cannot start a second Close and raise the events twice.
    if (!_isCloseEnable || _closeStarted) return;
    _closeStarted = true;
    _closeRoutine = StartCoroutine(Close(instant));
}

void BaseViewController::HandleCloseButton()
{
    // Goes through the dialogs service by the view's id instead of starting Close here.
    if (IsCloseEnable() && _dialogsService) _dialogsService->CloseDialog(_viewUID);
}

void BaseViewController::StartBlockingOperation(const std::string* description)
{
    Dispatch(NotificationType::UiBlockingOperationStart,
        description ? std::make_shared<Core::Notifications::UiBlockingNotificationParams>(*description) : nullptr);
}

void BaseViewController::EndBlockingOperation(const std::string* description)
{
    Dispatch(NotificationType::UiBlockingOperationEnd,
        description ? std::make_shared<Core::Notifications::UiBlockingNotificationParams>(*description) : nullptr);
}

void BaseViewController::SetOpacity(float alpha)
{
    if (Engine::CanvasGroup* group = viewGroup.Get()) group->alpha = alpha;
}

void BaseViewController::SetScale(float scale) { GetTransform().SetLocalScale({scale, scale}); }

void BaseViewController::SetGroupLive(bool live)
{
    // Both flags change together: a group that ignored input but still blocked raycasts would
    // swallow taps meant for what lies behind it.
    if (Engine::CanvasGroup* group = viewGroup.Get()) {
        group->interactable = live;
        group->blocksRaycasts = live;
    }
}

// Hides the view before its first animated frame, then waits frame by frame until it has started
// or is gone. With a clip to play, the starting pose is left to the clip.
Engine::Routine BaseViewController::InitializeDialog()
{
    Engine::WeakRef<BaseViewController> self = this;
    if (ReducedMotion()) {
        SetOpacity(0);
        // The reduced-motion fade never scales, so the view has to be at full size from the start.
        SetScale(1);
    } else if (!dialogAnimation || !showClip) {
        if (animAlpha) SetOpacity(0);
        if (animScale) SetScale(0);
    }
    while (self && !self->HasStarted()) co_await Engine::NextFrame{};
}

void BaseViewController::PreparePictures()
{
    // The view's pictures rasterised once at the size they end at; the animation scales them.
    if (!Engine::Renderer::HasCurrent() || !Engine::Renderer::Current().DrawsFrames()) return;
    // The view may be at scale 0 here, put there by InitializeDialog. It is raised to 1 just for
    // the preparation and then restored, so the animation still begins from its own starting
    // scale.
    Engine::Vector2 scale = GetTransform().LocalScale();
    SetScale(1);
    Engine::Renderer::Current().Prepare(
        [this](Engine::RenderContext& context) { Engine::Canvas::Prepare(context, GetGameObject()); });
    GetTransform().SetLocalScale(scale);
}

Engine::Routine BaseViewController::ShowCurve()
{
    Engine::WeakRef<BaseViewController> self = this;
    PreparePictures();
    // With reduced motion the view fades in place over the same time, never scaling.
    const bool fade = ReducedMotion();
    if (fade) SetScale(1);
    float t = 0;
    for (;;) {
        // With a duration of 0.4 s, 0.1 s in gives 0.25, which a fade uses directly as its
        // opacity. A zero duration gives 1 at once, so the loop ends before its first wait.
        float linear = inDuration > 0 ? t / inDuration : 1.0f;
        float p = fade ? linear : inCurve.Evaluate(linear);
        // Tested on the eased value rather than the time, so a curve that reaches 1 early ends the
        // animation there and any overshoot is not played.
        if (p >= 1) break;
        if (animAlpha || fade) SetOpacity(Engine::Mathf::Lerp(0, 1, p));
        if (animScale && !fade) SetScale(Engine::Mathf::Clamp01(p));
        // Unscaled time keeps the animation moving while the game's time scale is zero, as in a
        // pause.
        t += Engine::Time::UnscaledDeltaTime();
        co_await Engine::WaitForEndOfFrame{};
        // The view may have been destroyed during the wait; no member may be touched before this
        // check.
        if (!self) co_return;
    }
    // The loop breaks before drawing its last step, so the exact end values are set here.
    if (animAlpha || fade) SetOpacity(1);
    if (animScale || fade) SetScale(1);
}

Engine::Routine BaseViewController::Open(bool instant)
{
    Engine::WeakRef<BaseViewController> self = this;
    // Screens open without animation whatever the caller asked for; Close applies the same rule.
    if (ViewType == UI::ViewType::Screen) instant = true;
    if (!instant && dialogAnimation && showClip && !ReducedMotion()) {
        PreparePictures();
        dialogAnimation->Play(showClip->name);
        co_await Engine::WaitForSecondsRealtime{showClip->length};
        if (!self) co_return;
    } else if (!instant) {
        co_await ShowCurve();
        if (!self) co_return;
    }
    // Every branch meets here, so the view ends fully visible at scale 1 whatever the clip or
    // curve left behind. Input is enabled only now, after the opening animation.
    SetOpacity(1);
    SetGroupLive(true);
    _isAnimating = false;
    SetScale(1);
}

Engine::Routine BaseViewController::Close(bool instant)
{
    Engine::WeakRef<BaseViewController> self = this;
    // Stricter than the check in Open: a view already marked destroyed counts as gone even while
    // the reference still resolves.
    auto gone = [&self] { return !self || self->IsDestroyed(); };
    onClosingBegin.Invoke(this);
    // A listener to onClosingBegin may destroy the view, so this is tested before the first member
    // access.
    if (gone()) co_return;
    if (ViewType == UI::ViewType::Screen) instant = true;
    if (!instant && dialogAnimation && hideClip && !ReducedMotion()) {
        dialogAnimation->Play(hideClip->name);
        co_await Engine::WaitForSecondsRealtime{hideClip->length};
        if (gone()) co_return;
    } else if (!instant) {
        const bool fade = ReducedMotion();
        float t = 0;
        for (;;) {
            float linear = outDuration > 0 ? t / outDuration : 1.0f;
            // The same progress as in ShowCurve, run backwards: at a fade progress of 0.25 the
            // opacity is 0.75.
            float p = fade ? linear : outCurve.Evaluate(linear);
            if (p >= 1) break;
            if ((animAlpha || fade) && viewGroup) SetOpacity(Engine::Mathf::Lerp(1, 0, p));
            if (animScale && !fade) SetScale(1 - Engine::Mathf::Clamp01(p));
            t += Engine::Time::UnscaledDeltaTime();
            co_await Engine::WaitForEndOfFrame{};
            if (gone()) co_return;
        }
        if (animAlpha && viewGroup) SetOpacity(0);
        if (animScale) SetScale(0);
    }
    // Also reached by an instant close, which skipped both animations, so the view is hidden in
    // every case before onClosed is raised.
    SetScale(0);
    SetOpacity(0);
    _isAnimating = false;
    // Raised before Destroy, so listeners are handed a view that has not yet been destroyed by
    // this close.
    OnClosedInternal();
    Destroy();
}

void BaseViewController::OnClosedInternal() { onClosed.Invoke(this); }

void BaseViewController::StartDisplay(bool instant)
{
    if (_isAnimating) return;
    _isAnimating = true;
    GetGameObject().SetActive(true);
    // The group takes no input until the animation ends; Display_co turns it on again, or the
    // instant branch just below does.
    SetGroupLive(false);
    if (instant) {
        SetScale(1);
        SetOpacity(1);
        SetGroupLive(true);
        _isAnimating = false;
        return;
    }
    if (GetGameObject().ActiveInHierarchy()) StartCoroutine(Display_co());
}

Engine::Routine BaseViewController::Display_co()
{
    Engine::WeakRef<BaseViewController> self = this;
    if (dialogAnimation && showClip && !ReducedMotion()) {
        PreparePictures();
        dialogAnimation->Play(showClip->name);
        co_await Engine::WaitForSecondsRealtime{showClip->length};
    } else {
        co_await ShowCurve();
    }
    // Covers both branches, since ShowCurve also returns early when the view has gone.
    if (!self) co_return;
    SetGroupLive(true);
    _isAnimating = false;
}

void BaseViewController::StartHide(bool instant)
{
    if (_isAnimating) return;
    _isAnimating = true;
    SetGroupLive(true);
    if (instant) {
        OnClosedInternal();
        Destroy();
        return;
    }
    if (GetGameObject().ActiveInHierarchy()) {
        // Here onClosed is raised before the animation, while Close raises it afterwards.
        // Listeners must not take it to mean that the view has already left the display.
        OnClosedInternal();
        StartCoroutine(Hide_co());
    }
}

Engine::Routine BaseViewController::Hide_co()
{
    Engine::WeakRef<BaseViewController> self = this;
    if (dialogAnimation && hideClip && !ReducedMotion()) {
        dialogAnimation->Play(hideClip->name);
        co_await Engine::WaitForSecondsRealtime{hideClip->length};
        if (!self) co_return;
    } else {
        const bool fade = ReducedMotion();
        float t = 0;
        for (;;) {
            float linear = outDuration > 0 ? t / outDuration : 1.0f;
            float p = fade ? linear : outCurve.Evaluate(linear);
            if (p >= 1) break;
            if ((animAlpha || fade) && viewGroup) SetOpacity(Engine::Mathf::Lerp(1, 0, p));
            if (animScale && !fade) SetScale(1 - Engine::Mathf::Clamp01(p));
            t += Engine::Time::UnscaledDeltaTime();
            co_await Engine::WaitForEndOfFrame{};
            if (!self) co_return;
        }
        if (animAlpha && viewGroup) SetOpacity(0);
        if (animScale) SetScale(0);
    }
    _isAnimating = false;
    // The object is deactivated, not destroyed, so StartDisplay can activate and show it again.
    GetGameObject().SetActive(false);
}

// Disabling the view in mid-animation would otherwise leave the guard set, and later StartDisplay
// and StartHide calls would be turned away.
void BaseViewController::OnDisable() { _isAnimating = false; }

}  // namespace UI
