#pragma once
// The loading logo: the game's logo over its sky with a progress bar, shown from the splash to
// the game scene. The bar's displayed fill runs after the target at its own authored speed on
// unscaled time, so a fast load still fills smoothly and a lower target lowers it at once. The
// whole logo fades through `fadeGroup`; its object survives scene loads until the loader
// destroys it.

#include "core/di_behaviour.h"

#include "engine/canvas_group.h"
#include "engine/label.h"
#include "engine/rect_transform.h"
#include "engine/tween.h"

#include <string>

class LoadingLogo final : public Core::DIBehaviour {
public:
    static constexpr float FADE_OUT_DURATION = 0.33f;

    // Authored in the template.
    Engine::WeakRef<Engine::CanvasGroup> fadeGroup;
    Engine::WeakRef<Engine::RectTransform> loadingProgressBar;
    // The caption under the bar; it carries an error when the game cannot start.
    Engine::WeakRef<Engine::Label> caption;
    float _minWidth = 0;
    float _maxWidth = 100;
    // Percent of the full bar per second.
    float loadingProgressBarSpeed = 100;

    // The target fill, clamped to 0..1.
    void SetLoadingProgress(float progress);
    // Ends once the displayed fill has reached the target.
    Engine::Routine WaitForProgress();
    // Fades the whole logo out; the wait ends when the fade has completed.
    Engine::Tween::WaitForCompletionInstruction FadeOut();
    // Replaces the caption with `text` in the error colour; it no longer follows the language.
    void ShowError(const std::string& text);

    float LoadingProgress() const { return _loadingProgress; }
    float CurrentWidth() const { return _currentWidth; }

    void OnAppInitialized() override;
    void Update() override;

private:
    float _loadingProgress = 0;
    float _currentWidth = 0;
};
