#pragma once
// The base of every view (screens, widgets, dialogs, loaders, lockers): created by the dialogs
// service from a template, it shows itself with an animation on real time (a clip of its
// animation player, or its in-curve driving opacity and scale), plays the click sound for every
// button and toggle inside it, and closes itself once with the reverse animation, raising
// onClosingBegin as it starts and onClosed just before its node is destroyed.
//
// Subclasses replace the virtual operations they need; a replacement of InitWithData calls the
// base version first. View routines guard against the view being destroyed while they wait.

#include "core/di_behaviour.h"
#include "core/view_type.h"
#include "core/views/i_dialog_controller.h"

#include "engine/animation.h"
#include "engine/animation_curve.h"
#include "engine/canvas_group.h"

#include <memory>

namespace Core::Services {
class IDialogsService;
class IPreferencesService;
class ISoundService;
}  // namespace Core::Services

namespace UI {

class BaseViewController : public Core::DIBehaviour, public IDialogController {
public:
    static constexpr float DEFAULT_DURATION = 0.33f;

    // Authored in the template.
    UI::ViewType ViewType = UI::ViewType::Dialog;
    Engine::WeakRef<Engine::CanvasGroup> viewGroup;
    Engine::WeakRef<Engine::Animation> dialogAnimation;
    std::shared_ptr<const Engine::AnimationClip> showClip;
    std::shared_ptr<const Engine::AnimationClip> hideClip;
    Engine::AnimationCurve inCurve = Engine::AnimationCurve::EaseInOut(0, 0, 1, 1);
    Engine::AnimationCurve outCurve = Engine::AnimationCurve::EaseInOut(0, 0, 1, 1);
    float inDuration = DEFAULT_DURATION;
    float outDuration = DEFAULT_DURATION;
    bool animAlpha = true;
    bool animScale = true;
    bool _pause = false;

    DialogEventHandler onClosed;
    DialogEventHandler onClosingBegin;

    // The mouse wheel over the view, in steps (positive away from the user).
    void OnWheel(float /*steps*/) override { }

    // IDialogController.
    void AddOnClosed(const DialogEventHandler::Handler& handler) override { onClosed.Add(handler); }
    void RemoveOnClosed(const DialogEventHandler::Handler& handler) override { onClosed.Remove(handler); }
    void AddOnClosingBegin(const DialogEventHandler::Handler& handler) override { onClosingBegin.Add(handler); }
    void RemoveOnClosingBegin(const DialogEventHandler::Handler& handler) override { onClosingBegin.Remove(handler); }
    Engine::CanvasGroup* GetViewGroup() const override { return viewGroup.Get(); }
    void SetViewGroup(Engine::CanvasGroup* group) override { viewGroup = group; }
    ViewName GetViewName() const override { return _viewName; }
    void SetViewName(ViewName name) override { _viewName = name; }
    const std::string& GetViewUID() const override { return _viewUID; }
    void SetViewUID(std::string id) override { _viewUID = std::move(id); }
    float InDuration() const override { return inDuration <= 0 ? 0.01f : inDuration; }
    float OutDuration() const override { return outDuration <= 0 ? 0.01f : outDuration; }
    bool IsAnimating() const override { return _isAnimating; }
    void SetIsAnimating(bool animating) override { _isAnimating = animating; }
    bool IsCloseEnable() const override { return _isCloseEnable; }
    void SetIsCloseEnable(bool enable) override { _isCloseEnable = enable; }
    bool DispatchPause() const override { return _pause; }
    void Destroy() override;
    void GetDialogData() override { }
    void InitWithData(const std::any& data) override;
    void OnShroudClicked() override;
    void CloseDialog(bool instant) override;
    Engine::Routine Open(bool instant) override;
    void SetButtonListeners() override;
    void SetDialogData() override;
    void StartDisplay(bool instant) override;
    void StartHide(bool instant) override;
    Engine::GameObject& ViewObject() const override { return GetGameObject(); }
    int ViewTypeValue() const override { return static_cast<int>(ViewType); }

    // Started by the dialogs service before Open: hides the view for its code animation, then
    // waits until the view has started.
    Engine::Routine InitializeDialog() override;
    // For close buttons: asks the dialogs service to close this view by its id.
    void HandleCloseButton();
    // Dispatch UiBlockingOperationStart / End, with the description when one is given.
    void StartBlockingOperation(const std::string* description = nullptr);
    void EndBlockingOperation(const std::string* description = nullptr);
    // Whether a close has started (at most one ever does).
    bool CloseStarted() const { return _closeStarted; }
    bool IsClosing() const override { return _closeStarted; }

    void OnAppInitialized() override;
    void OnDisable() override;

protected:
    virtual Engine::Routine Display_co();
    virtual Engine::Routine Hide_co();
    virtual void OnClosedInternal();
    // The click every button and toggle of the view makes: "Click" through the sound service at
    // volume 1, no loop, no random pitch, pitch 1.
    virtual void PlayClickSound();
    // The text the clip errors start with.
    std::string ViewText() const;
    // The "reduced_motion" option: views fade in and out instead of scaling or playing clips.
    bool ReducedMotion() const;

    Core::Services::IDialogsService* _dialogsService = nullptr;
    Core::Services::ISoundService* _soundService = nullptr;
    Core::Services::IPreferencesService* _viewPreferences = nullptr;

    void DeclareInjections(Core::Attributes::InjectionDeclaration& inject) const override;

private:
    Engine::Routine Close(bool instant);
    Engine::Routine ShowCurve();
    // Rasterises the view's pictures at their final size before it scales in.
    void PreparePictures();
    void SetOpacity(float alpha);
    void SetScale(float scale);
    void SetGroupLive(bool live);

    ViewName _viewName = ViewName::PrivacyDialog;
    std::string _viewUID;
    bool _isCloseEnable = true;
    bool _isAnimating = false;
    bool _closeStarted = false;
    Engine::RoutineHandle _closeRoutine;
};

}  // namespace UI
