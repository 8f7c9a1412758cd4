/*
 * Plays the win sequence and leads on to the next level. InitWithData unpacks the run's result,
 * fills the counters and calls PlayFinishAnimation, which starts the interface fade and the hero's
 * flight side by side. The fade routine calls PlayStars when it ends, so the stars wait for the
 * fade and not for the flight. Tweens are collected in `_tweens` so that OnDestroy can stop them,
 * while the fade routine guards itself with a weak reference.
 */
#include "ui/victory_dialog.h"

#include "ui/localized_item_formatable.h"
#include "ui/view_bindings.h"
#include "ui/view_closing.h"

#include "core/notifications/notification_params.h"
#include "core/services/i_dialogs_service.h"
#include "core/services/i_player_data_service.h"
#include "core/services/i_sound_service.h"

#include "engine/canvas.h"
#include "engine/log.h"
#include "engine/time.h"
#include "engine/tweens.h"

#include <fmt/format.h>

#include <tuple>

namespace UI {

using Core::Notifications::NotificationType;
using Core::Notifications::ShowViewNotificationParams;

void VictoryDialog::DeclareInjections(Core::Attributes::InjectionDeclaration& inject) const
{
    BaseViewController::DeclareInjections(inject);
    inject.Field(&VictoryDialog::_playerDataService);
}

void VictoryDialog::OnAppInitialized()
{
    BaseViewController::OnAppInitialized();
    IgnoreTapsWhileClosing(*this);
    BindClick(nextButton.Get(), this, &VictoryDialog::OnNextButtonClick);
    // One full turn takes 12 seconds, 30 degrees a second. Linear easing keeps the speed even
    // where one loop meets the next, and -1 repeats it without end.
    if (Engine::RectTransform* rays = _rays.Get(); rays && !ReducedMotion())
        _tweens.push_back(Engine::Tweens::LocalRotate(rays->GetTransform(), -360, 12, Engine::RotateMode::Beyond360)
                              .SetEase(Engine::Ease::Linear)
                              .SetLoops(-1, Engine::LoopType::Incremental));
}

void VictoryDialog::OnDestroy()
{
    // The rays' tween has no end of its own and the flight tweens write through raw pointers, so
    // they are stopped before the base class tears down.
    for (Engine::Tween& tween : _tweens) tween.Kill();
    BaseViewController::OnDestroy();
}

void VictoryDialog::InitWithData(const std::any& data)
{
    BaseViewController::InitWithData(data);
    VictoryDialogData values;
    // The data may arrive as the struct or as a plain tuple of stars, level index and hero sprite.
    // Anything else logs a warning and goes on with default values, so the dialog still opens.
    if (const auto* given = std::any_cast<VictoryDialogData>(&data)) {
        values = *given;
    } else if (const auto* triple = std::any_cast<std::tuple<int, int, Engine::SpriteRenderer*>>(&data)) {
        values = {std::get<0>(*triple), std::get<1>(*triple), std::get<2>(*triple)};
    } else {
        Engine::Log::Warning("[VictoryDialog] Opened without the stars, level and hero of the run");
    }
    _nextButtonClicked = false;
    _stars = std::clamp(values.stars, 0, 3);
    if (Engine::Label* counter = _starCounter.Get()) counter->SetText(fmt::format("{0}/3", values.stars));
    // The level index is zero-based: index 0 is shown as 1.
    if (LocalizedItemFormatable* label = _levelCounter.Get())
        label->FormatLocalizedText("", fmt::format(" {0}", values.levelIndex + 1));
    PlayFinishAnimation(values.sprite.Get());
}

float VictoryDialog::InterfaceScale() const
{
    const Engine::Canvas* canvas
        = GetComponent<Engine::RectTransform>() ? GetComponent<Engine::RectTransform>()->GetCanvas() : nullptr;
    return canvas ? canvas->ScaleFactor() : 1.0f;
}

// Takes the sprite's share of the camera's view height, which is twice the orthographic size,
// turns it into pixels and divides by the canvas scale `k`. A sprite 2 units tall, seen with size
// 5 on 1920 pixels at scale 2, gives 2 / 10 * 1920 / 2 = 192. A size or scale that is not positive
// is replaced by 1, which avoids dividing by zero.
float VictoryDialog::GetSpriteHeightInPixels(const Engine::SpriteRenderer& sprite, const Engine::Camera& camera, float k)
{
    const float worldHeight = sprite.WorldSize().y * sprite.GetTransform().LocalScale().y;
    const float size = camera.orthographicSize > 0 ? camera.orthographicSize : 1.0f;
    return worldHeight / (2 * size) * camera.PixelRect().height / (k > 0 ? k : 1.0f);
}

void VictoryDialog::PlayFinishAnimation(const Engine::SpriteRenderer* sprite)
{
    StartCoroutine(UIFade_co());
    Engine::RectTransform* player = _player.Get();
    Engine::RectTransform* target = _target.Get();
    if (!player || !target) return;
    const Engine::Camera* camera = Engine::Camera::Main();
    if (sprite && camera) {
        const float s = GetSpriteHeightInPixels(*sprite, *camera, InterfaceScale());
        player->sizeDelta = {s, s};
        player->GetTransform().SetLocalRotation(0);
        const Engine::Vector2 viewport = camera->WorldToViewportPoint(sprite->GetTransform().Position());
        const Engine::Vector2 root = _dialogsService ? _dialogsService->DialogsRootSize() : Engine::Vector2{540, 960};
        // Viewport coordinates run from 0 to 1, while the position is an offset from the root's
        // centre, hence the half subtracted. On a 540 by 960 root, viewport (0.5, 0.25) gives (0,
        // -240) before `_yOffset` is added.
        player->anchoredPosition = {viewport.x * root.x - root.x * 0.5f, viewport.y * root.y - root.y * 0.5f + _yOffset};
    } else {
        // No hero to start from: the image rises into place from below the card.
        player->sizeDelta = target->sizeDelta;
        player->anchoredPosition = {target->anchoredPosition.x, target->anchoredPosition.y - 200};
    }
    const Engine::Vector2 endPosition = target->anchoredPosition;
    const Engine::Vector2 endSize = target->sizeDelta;
    // This overrides the starting pose chosen above and returns before the flight tweens are made.
    if (ReducedMotion()) {
        // Reduced motion: the picture fades in at its place on the card over the flight's time.
        player->anchoredPosition = endPosition;
        player->sizeDelta = endSize;
        player->GetTransform().SetLocalRotation(target->GetTransform().LocalRotation());
        if (auto* picture = player->GetComponent<Engine::Image>()) {
            picture->color.a = 0;
            _tweens.push_back(Engine::Tweens::To([picture] { return picture->color.a; },
                [picture](float a) { picture->color.a = a; }, 1.0f, FLIGHT_SECONDS)
                                  .SetTarget(player));
        }
        return;
    }
    _tweens.push_back(Engine::Tweens::To([player] { return player->anchoredPosition; },
        [player](Engine::Vector2 p) { player->anchoredPosition = p; }, endPosition, FLIGHT_SECONDS)
                          .SetTarget(player));
    _tweens.push_back(Engine::Tweens::To([player] { return player->sizeDelta; },
        [player](Engine::Vector2 s) { player->sizeDelta = s; }, endSize, FLIGHT_SECONDS)
                          .SetTarget(player));
    _tweens.push_back(Engine::Tweens::LocalRotate(
        player->GetTransform(), target->GetTransform().LocalRotation(), FLIGHT_SECONDS, Engine::RotateMode::Fast));
}

// Raises the alpha by the frame's game time, so the fade takes about one second. If game time
// stood still, the loop would not finish and the stars would not start. A missing group does not
// stop the count, so PlayStars is still reached. The weak reference is tested after each wait
// because the dialog may be destroyed in between.
Engine::Routine VictoryDialog::UIFade_co()
{
    Engine::WeakRef<VictoryDialog> self(this);
    Engine::CanvasGroup* group = _uiGroup.Get();
    if (group) group->alpha = 0;
    float a = 0;
    for (;;) {
        if (a >= 1) break;
        a += Engine::Time::DeltaTime();
        if (Engine::CanvasGroup* g = _uiGroup.Get()) g->alpha = std::min(a, 1.0f);
        co_await Engine::NextFrame{};
        if (!self) co_return;
    }
    if (Engine::CanvasGroup* g = _uiGroup.Get()) g->alpha = 1;
    PlayStars();
}

void VictoryDialog::PlayStars()
{
    for (std::size_t i = 0; i < _wonStars.size(); ++i) {
        Engine::RectTransform* star = _wonStars[i].Get();
        if (!star) continue;
        // Stars below the won count are shown and the rest hidden: with 2 won, indices 0 and 1 pop
        // in and index 2 stays off.
        const bool won = static_cast<int>(i) < _stars;
        star->GetGameObject().SetActive(won);
        if (!won) continue;
        // With reduced motion the stars grow in without overshooting.
        const bool reduced = ReducedMotion();
        star->GetTransform().SetLocalScale({0, 0});
        Engine::WeakRef<VictoryDialog> self(this);
        // Each pop starts 0.3 seconds after the one before and lasts 0.35. Three stars start at 0,
        // 0.3 and 0.6 seconds, with pitch steps 0, 2 and 4, and the last ends at 0.95. Only the
        // last won star's completion sets `_starsShown`.
        _tweens.push_back(Engine::Tweens::Scale(star->GetTransform(), 1.0f, STAR_POP)
                              .SetDelay(STAR_INTERVAL * static_cast<float>(i))
                              .SetEase(reduced ? Engine::Ease::Linear : Engine::Ease::OutBack)
                              .OnStart([self, i] {
                                  if (self && self->_soundService)
                                      self->_soundService->PlaySoundPitchProgression("Star", static_cast<int>(i) * 2);
                              })
                              .OnComplete([self, i] {
                                  if (self && static_cast<int>(i) + 1 == self->_stars) self->_starsShown = true;
                              }));
    }
    // With no stars won there is no tween to complete, so the flag is set here.
    if (_stars == 0) _starsShown = true;
}

void VictoryDialog::OnNextButtonClick()
{
    // A second tap would load another level; InitWithData arms the button again.
    if (_nextButtonClicked) return;
    _nextButtonClicked = true;
    CloseDialog(false);
    Dispatch(NotificationType::LoadNextLevel);
    // The rating request is sent last, after the close and the level load have been requested.
    if (_playerDataService && _playerDataService->CanShowRateUs())
        Dispatch(NotificationType::ShowView, ShowViewNotificationParams::Get(ViewName::RateUsDialog));
}

}  // namespace UI
