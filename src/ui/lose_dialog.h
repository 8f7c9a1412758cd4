#pragma once
// The run-lost dialog. On the first death of a level it offers a revive for a rewarded video,
// with a ring that empties over the countdown (real time: it runs while the game is paused);
// when the countdown ends, or when the hero has already been revived in this level, it offers
// only the restart. A tap outside the dialog does nothing.
//
// The reward callback handed to the ads service holds the dialog weakly: a reward that arrives
// after the countdown still revives while the dialog is open, and one that arrives after the
// dialog has gone does nothing. A video that cannot be shown, whether refused at the request or
// failing to display a moment later, says so under the revive button at once.

#include "ui/base_view_controller.h"

#include "engine/button.h"
#include "engine/image.h"
#include "engine/label.h"
#include "engine/rect_transform.h"

namespace Core::Services {
class IPlayerDataService;
}

namespace UI {

class LoseDialog final : public BaseViewController {
public:
    static constexpr const char* REVIVE_PLACEMENT = "revive";

    // Authored in the template.
    float _timeToDecide = 5;
    Engine::WeakRef<Engine::Label> _timerText;
    Engine::WeakRef<Engine::Image> _circleTimer;
    Engine::WeakRef<Engine::RectTransform> _dynamicCorner;
    Engine::WeakRef<Engine::GameObject> _staticCorner;
    Engine::WeakRef<Engine::GameObject> _revivePanel;
    Engine::WeakRef<Engine::GameObject> _restartPanel;
    Engine::WeakRef<Engine::Button> reviveButton;
    Engine::WeakRef<Engine::Button> noThanksButton;
    Engine::WeakRef<Engine::Button> restartButton;
    // "No video right now" under the revive button, shown when no video could be shown.
    Engine::WeakRef<Engine::GameObject> videoNotReady;

    void InitWithData(const std::any& data) override;
    void ShowPanel(bool revive);
    Engine::Routine Timer_co();
    void OnTimerEnd();
    void OnReviveButtonClick();
    void OnRewardReceived();
    void OnNoButtonClick();
    // The revive video failed to display after it was asked for.
    void OnVideoDisplayFailed();
    void OnShroudClicked() override { }

    bool TimerRunning() const { return _timerRunning; }

    void OnAppInitialized() override;

protected:
    void DeclareInjections(Core::Attributes::InjectionDeclaration& inject) const override;

private:
    Core::Services::IPlayerDataService* _playerDataService = nullptr;
    bool _timerRunning = false;
    bool _answered = false;
};

// Keeps a countdown marker on its ring: each frame it puts its child `cap` on the circle of
// `radius` around the node's centre, at the angle of the node's own rotation (0 at the top,
// negative clockwise), because a node's rotation turns only its own pictures, not its children.
class RingMarker final : public Engine::Component {
public:
    Engine::WeakRef<Engine::RectTransform> cap;
    float radius = 84;
    void LateUpdate() override;
};

}  // namespace UI
