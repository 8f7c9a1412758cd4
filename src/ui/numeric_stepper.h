#pragma once
// A number with up and down buttons, kept between MinValue and MaxValue in steps of Step, shown
// with a suffix. Every change raises OnValueChanged.

#include "engine/button.h"
#include "engine/component.h"
#include "engine/label.h"
#include "engine/ui_event.h"

#include <string>

namespace UI {

class NumericStepper final : public Engine::Component {
public:
    Engine::WeakRef<Engine::Button> DownNumberButton;
    int MaxValue = 100;
    int MinValue = 0;
    Engine::UiEvent<> OnValueChanged;
    int Step = 1;
    std::string Suffix;
    Engine::WeakRef<Engine::Button> UpNumberButton;
    int Value = 0;
    Engine::WeakRef<Engine::Label> ValueText;

    void OnUpNumberButtonClick();
    void OnDownNumberButtonClick();
    void OnUpdate();

    void OnEnable() override;

private:
    bool _wired = false;
};

}  // namespace UI
