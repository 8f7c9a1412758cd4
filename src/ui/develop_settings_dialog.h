#pragma once
// The development builds' settings dialog: sliders for the hero's and the level's tuning and a
// toggle for the input type. It changes nothing by itself; it is the panel a tester tunes from.

#include "ui/base_view_controller.h"
#include "ui/custom_toggle.h"

#include "engine/button.h"
#include "engine/slider.h"

namespace UI {

class DevelopSettingsDialog final : public BaseViewController {
public:
    // The controls the template builds.
    struct References {
        Engine::Slider* jumpHeight = nullptr;
        Engine::Slider* gravityScale = nullptr;
        Engine::Slider* enemiesSpeed = nullptr;
        Engine::Slider* jumpAnimationTime = nullptr;
        Engine::Slider* trampolineMultiplier = nullptr;
        Engine::Slider* inputSensitivity = nullptr;
        Engine::Slider* shurikenDelay = nullptr;
        CustomToggle* inputType = nullptr;
    };
    void SetReferences(const References& references);

    Engine::WeakRef<Engine::Button> closeButton;

    void OnAppInitialized() override;

private:
    Engine::WeakRef<Engine::Slider> _jumpHeight;
    Engine::WeakRef<Engine::Slider> _gravityScale;
    Engine::WeakRef<Engine::Slider> _enemiesSpeed;
    Engine::WeakRef<Engine::Slider> _jumpAnimationTime;
    Engine::WeakRef<Engine::Slider> _trampolineMultiplier;
    Engine::WeakRef<Engine::Slider> _inputSensitivity;
    Engine::WeakRef<Engine::Slider> _shurikenDelay;
    Engine::WeakRef<CustomToggle> _inputType;
};

}  // namespace UI
