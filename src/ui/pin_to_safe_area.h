#pragma once
// Keeps a full-screen interface rectangle inside the screen's safe area: its corners are moved
// in from its anchors by the insets, applied on the first frame and again whenever the safe
// area changes (a rotation, a notch switched on).

#include "engine/component.h"
#include "engine/math.h"
#include "engine/rect_transform.h"

namespace UI {

class PinToSafeArea final : public Engine::Component {
public:
    Engine::Rect lastSafeArea{};
    Engine::WeakRef<Engine::RectTransform> parentRect;

    void ApplySafeArea();

    void Start() override;
    void Update() override;
};

}  // namespace UI
