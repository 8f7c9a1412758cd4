/*
 * Sizes and places the picture from its parent's current rectangle, leaving it alone when either
 * rectangle is missing or the aspect is not positive.
 */
#include "startup/sky_backdrop.h"

#include "engine/game_object.h"
#include "engine/rect_transform.h"

#include <algorithm>

void SkyBackdrop::Fit()
{
    auto* rect = GetComponent<Engine::RectTransform>();
    Engine::GameObject* parent = GetGameObject().ParentObject();
    auto* parentRect = parent ? parent->GetComponent<Engine::RectTransform>() : nullptr;
    if (!rect || !parentRect || aspect <= 0) return;
    const Engine::Vector2 area = parentRect->size();
    // With aspect 0.5625, a 1080 × 2400 parent needs 1920 for its width, so height 2400 wins and
    // the width becomes 1350.
    const float height = std::max(area.y, area.x / aspect);
    rect->anchorMin = rect->anchorMax = {0.5f, 0};
    rect->pivot = {0.5f, 0};
    rect->anchoredPosition = {0, 0};
    rect->sizeDelta = {height * aspect, height};
}
