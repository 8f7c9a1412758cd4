#pragma once
// The climb's result dialog: this run's height, the best, a "new best" burst when the run beat
// it, and three answers: a revive for a rewarded video (once a run, through the lose dialog's
// ads placement), a retry, and the way back to the levels. It opens with a ClimbResult.

#include "ui/base_view_controller.h"

#include "engine/button.h"
#include "engine/label.h"

namespace UI {

class LocalizedItemFormatable;

class ClimbResultDialog final : public BaseViewController {
public:
    // Authored in the template.
    Engine::WeakRef<LocalizedItemFormatable> heightText;
    Engine::WeakRef<LocalizedItemFormatable> bestText;
    Engine::WeakRef<Engine::GameObject> newBest;
    Engine::WeakRef<Engine::GameObject> newBestBurst;
    Engine::WeakRef<Engine::Button> reviveButton;
    Engine::WeakRef<Engine::Button> retryButton;
    Engine::WeakRef<Engine::Button> levelsButton;
    Engine::WeakRef<Engine::GameObject> videoNotReady;

    void InitWithData(const std::any& data) override;
    void OnAppInitialized() override;
    void Update() override;
    void OnShroudClicked() override { }

    void OnReviveButtonClick();
    void OnRewardReceived();
    void OnRetryButtonClick();
    void OnLevelsButtonClick();

    int ShownHeight() const { return _height; }
    int ShownBest() const { return _best; }
    bool ShowsNewBest() const { return _newBest; }

private:
    int _height = 0;
    int _best = 0;
    bool _newBest = false;
    bool _answered = false;
};

}  // namespace UI
