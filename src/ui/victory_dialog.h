#pragma once
// The level-won dialog. It opens at once without a shroud: a copy of the hero flies from where
// it finished in the level to its place on the card while the rest of the dialog fades in on
// game time, then the won stars pop in one after the other. With reduced motion the copy of the
// hero fades in at its place instead of flying, and the rays behind it stand still. Its next button, used once, starts
// the next level and, when the player data allows, asks for a rating.
//
// The fade steps on scaled game time, so the dialog must never pause the game.

#include "ui/base_view_controller.h"
#include "ui/victory_dialog_data.h"

#include "engine/button.h"
#include "engine/camera.h"
#include "engine/image.h"
#include "engine/label.h"
#include "engine/rect_transform.h"
#include "engine/tween.h"

#include <vector>

namespace Core::Services {
class IPlayerDataService;
}

namespace UI {

class LocalizedItemFormatable;

class VictoryDialog final : public BaseViewController {
public:
    // Seconds between two stars popping in, and the length of one pop.
    static constexpr float STAR_INTERVAL = 0.3f;
    static constexpr float STAR_POP = 0.35f;
    static constexpr float FLIGHT_SECONDS = 1.2f;

    // Authored in the template.
    Engine::WeakRef<Engine::Label> _starCounter;
    Engine::WeakRef<LocalizedItemFormatable> _levelCounter;
    Engine::WeakRef<Engine::RectTransform> _player;
    Engine::WeakRef<Engine::RectTransform> _target;
    Engine::Vector2 _playerScale{1, 1};
    float _yOffset = 0;
    Engine::WeakRef<Engine::CanvasGroup> _uiGroup;
    // The won-star pictures over their empty slots, in order.
    std::vector<Engine::WeakRef<Engine::RectTransform>> _wonStars;
    Engine::WeakRef<Engine::Button> nextButton;
    // Slowly turning light behind the hero (optional).
    Engine::WeakRef<Engine::RectTransform> _rays;

    void InitWithData(const std::any& data) override;
    void OnNextButtonClick();
    void OnShroudClicked() override { }
    void PlayFinishAnimation(const Engine::SpriteRenderer* sprite);
    Engine::Routine UIFade_co();
    // The sprite's height on screen in interface units.
    static float GetSpriteHeightInPixels(const Engine::SpriteRenderer& sprite, const Engine::Camera& camera, float k);

    int Stars() const { return _stars; }
    bool StarsShown() const { return _starsShown; }

    void OnAppInitialized() override;
    void OnDestroy() override;

protected:
    void DeclareInjections(Core::Attributes::InjectionDeclaration& inject) const override;

private:
    void PlayStars();
    // Screen pixels per interface unit: the interface root's canvas scale.
    float InterfaceScale() const;

    Core::Services::IPlayerDataService* _playerDataService = nullptr;
    bool _nextButtonClicked = false;
    int _stars = 0;
    bool _starsShown = false;
    std::vector<Engine::Tween> _tweens;
};

}  // namespace UI
