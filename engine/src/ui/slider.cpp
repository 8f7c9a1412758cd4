/*
 * Turns a pointer position into a value between two limits and shows that value through the
 * anchors of a fill and a handle. Pointer input runs through SetFromPointer to SetValue, which
 * clamps, redraws and then notifies; Awake and SetValueWithoutNotify do the same without the
 * event.
 */
#include "engine/slider.h"

#include "engine/game_object.h"

#include <cmath>

namespace Engine {

void Slider::Awake()
{
    _value = Clamp(_value);
    UpdateVisuals();
}

float Slider::Clamp(float v) const
{
    // The limits may be given in reverse order, so they are sorted before clamping.
    float lo = std::min(minValue, maxValue), hi = std::max(minValue, maxValue);
    v = Mathf::Clamp(v, lo, hi);
    return wholeNumbers ? std::round(v) : v;
}

float Slider::NormalizedValue() const { return Mathf::InverseLerp(minValue, maxValue, _value); }

void Slider::SetValue(float v)
{
    v = Clamp(v);
    // Compared after clamping, so dragging on past an end raises no further events.
    if (v == _value) return;
    _value = v;
    UpdateVisuals();
    onValueChanged.Invoke(_value);
}

void Slider::SetValueWithoutNotify(float v)
{
    _value = Clamp(v);
    UpdateVisuals();
}

void Slider::UpdateVisuals()
{
    float t = NormalizedValue();
    if (RectTransform* fill = fillRect.Get()) {
        fill->anchorMin = {0, fill->anchorMin.y};
        fill->anchorMax = {t, fill->anchorMax.y};
    }
    if (RectTransform* handle = handleRect.Get()) {
        handle->anchorMin = {t, handle->anchorMin.y};
        handle->anchorMax = {t, handle->anchorMax.y};
    }
}

void Slider::SetFromPointer(const UiPointer& pointer)
{
    // The travel is the rectangle the handle (or the fill) moves in, else the slider's own.
    RectTransform* travel = nullptr;
    if (RectTransform* handle = handleRect.Get(); handle && handle->GetGameObject().ParentObject())
        travel = handle->GetGameObject().ParentObject()->GetComponent<RectTransform>();
    if (!travel)
        if (RectTransform* fill = fillRect.Get(); fill && fill->GetGameObject().ParentObject())
            travel = fill->GetGameObject().ParentObject()->GetComponent<RectTransform>();
    if (!travel) travel = GetComponent<RectTransform>();
    if (!travel) return;
    Rect r = travel->ScreenRect();
    // A travel without width would mean dividing by zero.
    if (r.width <= 0) return;
    // With travel from x 100 and width 200, a pointer at 150 gives 0.25; between limits 0 and 10
    // that is 2.5.
    float t = Mathf::Clamp01((pointer.position.x - r.x) / r.width);
    SetValue(Mathf::LerpUnclamped(minValue, maxValue, t));
}

void Slider::OnPointerDown(const UiPointer& pointer)
{
    Selectable::OnPointerDown(pointer);
    if (IsInteractable()) SetFromPointer(pointer);
}

void Slider::OnDrag(const UiPointer& pointer)
{
    if (IsInteractable()) SetFromPointer(pointer);
}

}  // namespace Engine
