#include "ui/pin_to_safe_area.h"

#include "engine/game_object.h"
#include "engine/screen.h"

namespace UI {
namespace {

bool Same(const Engine::Rect& a, const Engine::Rect& b)
{
    return a.x == b.x && a.y == b.y && a.width == b.width && a.height == b.height;
}

}  // namespace

void PinToSafeArea::Start() { parentRect = GetGameObject().GetComponentInParent<Engine::RectTransform>(); }

void PinToSafeArea::Update()
{
    if (!Same(Engine::Screen::SafeArea(), lastSafeArea)) ApplySafeArea();
}

void PinToSafeArea::ApplySafeArea()
{
    Engine::Rect s = Engine::Screen::SafeArea();
    auto* own = GetComponent<Engine::RectTransform>();
    Engine::RectTransform* parent = parentRect.Get();
    if (!own || !parent) return;
    float w = static_cast<float>(Engine::Screen::Width());
    float h = static_cast<float>(Engine::Screen::Height());
    float r = parent->size().x / w;  // interface units per pixel
    float xMin = s.x, yMin = s.y, xMax = s.x + s.width, yMax = s.y + s.height;
    // The safe area is measured from the top: its y is the top inset, h − yMax the bottom one.
    own->SetOffsetMin({r * xMin, r * (h - yMax)});
    own->SetOffsetMax({-r * (w - xMax), -r * yMin});
    lastSafeArea = s;
}

}  // namespace UI
