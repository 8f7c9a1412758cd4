#pragma once
// What the dialogs service knows of a view: its events, its group, its name and id, its
// animation lengths and flags, and the operations of its lifecycle (see BaseViewController).

#include "core/view_name.h"
#include "core/views/delegate_list.h"

#include "engine/routine.h"

#include <any>
#include <string>

namespace Engine {
class CanvasGroup;
class GameObject;
}  // namespace Engine

namespace UI {

class IDialogController;
// Raised with the view that raises it.
using DialogEventHandler = DelegateList<IDialogController*>;

class IDialogController {
public:
    virtual ~IDialogController() = default;

    virtual void AddOnClosed(const DialogEventHandler::Handler& handler) = 0;
    virtual void RemoveOnClosed(const DialogEventHandler::Handler& handler) = 0;
    virtual void AddOnClosingBegin(const DialogEventHandler::Handler& handler) = 0;
    virtual void RemoveOnClosingBegin(const DialogEventHandler::Handler& handler) = 0;
    virtual Engine::CanvasGroup* GetViewGroup() const = 0;
    virtual void SetViewGroup(Engine::CanvasGroup* group) = 0;
    virtual ViewName GetViewName() const = 0;
    virtual void SetViewName(ViewName name) = 0;
    virtual const std::string& GetViewUID() const = 0;
    virtual void SetViewUID(std::string id) = 0;
    virtual float InDuration() const = 0;
    virtual bool IsAnimating() const = 0;
    virtual void SetIsAnimating(bool animating) = 0;
    virtual bool IsCloseEnable() const = 0;
    virtual void SetIsCloseEnable(bool enable) = 0;
    virtual float OutDuration() const = 0;
    virtual bool DispatchPause() const = 0;
    virtual void Destroy() = 0;
    virtual void GetDialogData() = 0;
    virtual void InitWithData(const std::any& data) = 0;
    virtual void OnShroudClicked() = 0;
    virtual void CloseDialog(bool instant) = 0;
    // Routines the dialogs service runs right after creation: the set-up, then the opening.
    virtual Engine::Routine InitializeDialog() = 0;
    virtual Engine::Routine Open(bool instant) = 0;
    virtual void SetButtonListeners() = 0;
    virtual void SetDialogData() = 0;
    virtual void StartDisplay(bool instant) = 0;
    virtual void StartHide(bool instant) = 0;

    // Whether its closing has begun (it answers no key from then on).
    virtual bool IsClosing() const = 0;
    // The mouse wheel turned over the view, in steps (positive: away from the player).
    virtual void OnWheel(float /*steps*/) { }

    // The view's node (valid while the view lives) and its layer.
    virtual Engine::GameObject& ViewObject() const = 0;
    virtual int ViewTypeValue() const = 0;
};

}  // namespace UI
