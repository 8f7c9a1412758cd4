/*
 * Writes a slider's value to its label, rounded to two decimals: 0.456 shows as "0.46".
 */
#include "ui/custom_slider.h"

#include <fmt/format.h>

namespace UI {

void CustomSlider::OnValueChanged(float value)
{
    if (Engine::Label* text = _text.Get()) text->SetText(fmt::format("{:.2f}", value));
}

}  // namespace UI
