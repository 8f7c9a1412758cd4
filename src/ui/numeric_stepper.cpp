/*
 * Steps a number up and down and shows it on a label. The first OnEnable also raises
 * OnValueChanged for the starting value, before the buttons are wired.
 */
#include "ui/numeric_stepper.h"

#include <algorithm>

namespace UI {

void NumericStepper::OnEnable()
{
    // OnEnable can run again, and a second set of listeners would step twice per click.
    if (_wired) return;
    _wired = true;
    OnUpdate();
    if (Engine::Button* up = UpNumberButton.Get()) up->onClick.AddListener([this] { OnUpNumberButtonClick(); });
    if (Engine::Button* down = DownNumberButton.Get()) down->onClick.AddListener([this] { OnDownNumberButtonClick(); });
}

void NumericStepper::OnUpNumberButtonClick()
{
    if (Value == MaxValue) return;
    // From 95 with Step 10 and MaxValue 100 this gives 100, not 105.
    Value = std::min(Value + Step, MaxValue);
    OnUpdate();
}

void NumericStepper::OnDownNumberButtonClick()
{
    if (Value == MinValue) return;
    Value = std::max(Value - Step, MinValue);
    OnUpdate();
}

void NumericStepper::OnUpdate()
{
    if (Engine::Label* text = ValueText.Get()) text->SetText(std::to_string(Value) + Suffix);
    OnValueChanged.Invoke();
}

}  // namespace UI
