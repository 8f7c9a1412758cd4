#pragma once
// The accessibility page, opened from the pause dialog: switches for reduced motion, half-screen
// steering, the ghost of the best run and the pad's rumble, and two buttons that step through
// the offered text sizes (100, 125, 150 %) and steering sensitivities (0.5 to 2.0). Every change
// is stored at once in the preferences, each option under its own key; nothing is reported to
// analytics.

#include "ui/base_view_controller.h"
#include "ui/custom_toggle.h"

#include "core/services/accessibility_options.h"

#include "engine/button.h"
#include "engine/label.h"

#include <array>

namespace Core::Services {
class IPreferencesService;
}

namespace UI {

class AccessibilityDialog final : public BaseViewController {
public:
    // The sensitivities the page offers, in the order its button steps through them.
    static constexpr std::array<float, 7> SENSITIVITIES{0.5f, 0.75f, 1.0f, 1.25f, 1.5f, 1.75f, 2.0f};

    // Authored in the template.
    Engine::WeakRef<CustomToggle> reducedMotionToggle;
    Engine::WeakRef<CustomToggle> halfScreenToggle;
    Engine::WeakRef<CustomToggle> ghostToggle;
    Engine::WeakRef<CustomToggle> padRumbleToggle;
    Engine::WeakRef<Engine::Button> textScaleButton;
    Engine::WeakRef<Engine::Label> textScaleValue;
    Engine::WeakRef<Engine::Button> sensitivityButton;
    Engine::WeakRef<Engine::Label> sensitivityValue;
    Engine::WeakRef<Engine::Button> closeButton;

    void InitWithData(const std::any& data) override;
    void OnAppInitialized() override;

    void OnReducedMotionChanged(bool value);
    void OnHalfScreenChanged(bool value);
    void OnGhostChanged(bool value);
    void OnPadRumbleChanged(bool value);
    void OnTextScaleClick();
    void OnSensitivityClick();
    void OnCloseClick();

    const Core::Services::AccessibilityOptions& Options() const { return _options; }

protected:
    void DeclareInjections(Core::Attributes::InjectionDeclaration& inject) const override;

private:
    void Store();
    void ShowValues();

    Core::Services::IPreferencesService* _preferencesService = nullptr;
    Core::Services::AccessibilityOptions _options;
};

}  // namespace UI
