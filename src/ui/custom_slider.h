#pragma once
// A slider's read-out: shows the value with two decimals.

#include "engine/component.h"
#include "engine/label.h"

namespace UI {

class CustomSlider final : public Engine::Component {
public:
    Engine::WeakRef<Engine::Label> _text;

    void OnValueChanged(float value);
};

}  // namespace UI
