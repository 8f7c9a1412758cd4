#pragma once
// A focus that moves between the controls (buttons, toggles) of the view on top, for players
// without a pointer: a game controller's d-pad, or Tab (Shift+Tab back) and the arrow keys. The
// focused control wears a ring in the game's style; A on the pad, or Space, presses it with a
// tap at its centre, so it does exactly what a tap on it does. The first move or press after a
// view opens focuses its first control. Controls are taken in reading order: top row first, left
// to right. Without a view on top (or on a view without controls) the pad's A taps the play
// area as it always does and the arrow keys steer.
//
// It lives on the interface root beside its layers; the ring is the node `ring` (hidden while
// nothing is focused).

#include "core/di_behaviour.h"

#include "engine/game_object.h"
#include "engine/gamepad.h"
#include "engine/rect_transform.h"
#include "engine/selectable.h"

#include <vector>

namespace Core::Services {
class IDialogsService;
}

namespace UI {

class IDialogController;

class ViewFocus final : public Core::DIBehaviour {
public:
    // Authored in the template: the ring's node, on a layer over the dialogs.
    Engine::WeakRef<Engine::RectTransform> ring;
    // How far the ring reaches beyond the control's edges, in canvas units.
    float ringMargin = 10;

    // The focused control, or null.
    Engine::Selectable* Focused() const { return _focused.Get(); }
    // Moves the focus (or presses the focused control); false when no view with controls is on
    // top, so that the move is left to whatever else reads it.
    bool Move(Engine::FocusMove move);

    void Update() override;
    void OnDestroy() override;

protected:
    void DeclareInjections(Core::Attributes::InjectionDeclaration& inject) const override;

private:
    std::vector<Engine::Selectable*> Controls() const;
    void Press(Engine::Selectable& control);
    void PlaceRing();

    Core::Services::IDialogsService* _dialogsService = nullptr;
    const IDialogController* _view = nullptr;  // the view the focus belongs to
    Engine::WeakRef<Engine::Selectable> _focused;
};

}  // namespace UI
