/*
 * Moves a displayed fill towards a target each frame and turns it into the bar's width; it also
 * fades the logo or shows an error.
 */
#include "startup/loading_logo.h"

#include "ui/localized_item.h"

#include "engine/game_object.h"
#include "engine/math.h"
#include "engine/time.h"
#include "engine/tweens.h"

#include <algorithm>

void LoadingLogo::OnAppInitialized()
{
    DIBehaviour::OnAppInitialized();
    _loadingProgress = 0;
    _currentWidth = 0;
    GetGameObject().DontDestroyOnLoad();
}

void LoadingLogo::Update()
{
    // The speed is a percentage, hence 0.01: at 100 the fill grows by 1.0 a second, so an empty
    // bar needs one second.
    _currentWidth += Engine::Time::UnscaledDeltaTime() * loadingProgressBarSpeed * 0.01f;
    _currentWidth = std::min(_currentWidth, _loadingProgress);
    if (Engine::RectTransform* bar = loadingProgressBar.Get()) {
        // With widths 0 and 100, a fill of 0.4 gives 40.
        float width = _minWidth + (_maxWidth - _minWidth) * _currentWidth;
        // The bounds are sorted because std::clamp requires low <= high, and the authored minimum
        // may be the larger.
        bar->sizeDelta.x = std::clamp(width, std::min(_minWidth, _maxWidth), std::max(_minWidth, _maxWidth));
    }
}

void LoadingLogo::SetLoadingProgress(float progress) { _loadingProgress = std::clamp(progress, 0.0f, 1.0f); }

Engine::Routine LoadingLogo::WaitForProgress()
{
    // The weak reference ends the wait if the logo is destroyed meanwhile.
    Engine::WeakRef<LoadingLogo> self(this);
    while (self && self->_currentWidth < self->_loadingProgress) co_await Engine::NextFrame{};
}

Engine::Tween::WaitForCompletionInstruction LoadingLogo::FadeOut()
{
    Engine::CanvasGroup* group = fadeGroup.Get();
    if (!group) return Engine::Tween().WaitForCompletion();
    return Engine::Tweens::Fade(*group, 0, FADE_OUT_DURATION).WaitForCompletion();
}

void LoadingLogo::ShowError(const std::string& text)
{
    Engine::Label* label = caption.Get();
    if (!label) return;
    if (auto* item = label->GetComponent<UI::LocalizedItem>()) Engine::GameObject::Destroy(item);
    label->SetText(text);
    label->color = Engine::Color::Hex(0xD93A3A);
    label->shadowColor = Engine::Color(1, 1, 1, 0.8f);
}
