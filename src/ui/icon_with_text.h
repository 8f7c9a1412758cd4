#pragma once
// An icon that sits at the start of a text: setting a new text moves the icon to the text's left
// edge (plus an offset), at the label's height.

#include "engine/component.h"
#include "engine/image.h"
#include "engine/label.h"
#include "engine/math.h"

#include <string>

namespace UI {

class IconWithText final : public Engine::Component {
public:
    Engine::WeakRef<Engine::Label> _text;
    Engine::WeakRef<Engine::Image> _icon;
    Engine::Vector2 _iconOffset{};

    void SetText(const std::string& text);
};

}  // namespace UI
