#pragma once
// A horizontal value control: the value runs from `minValue` (left) to `maxValue` (right); a
// press or drag on it moves the value to the pointer, and every change raises `onValueChanged`.
// `fillRect` (optional) is stretched from the left to the value, `handleRect` (optional) is
// anchored at the value; both are children whose parent spans the slider's travel.

#include "engine/rect_transform.h"
#include "engine/selectable.h"
#include "engine/ui_event.h"

namespace Engine {

class Slider final : public Selectable {
public:
    float minValue = 0;
    float maxValue = 1;
    bool wholeNumbers = false;
    WeakRef<RectTransform> fillRect;
    WeakRef<RectTransform> handleRect;
    UiEvent<float> onValueChanged;

    float GetValue() const { return _value; }
    float NormalizedValue() const;
    void SetValue(float value);
    void SetValueWithoutNotify(float value);

    void OnPointerDown(const UiPointer& pointer) override;
    bool WantsDrag() const override { return true; }
    void OnDrag(const UiPointer& pointer) override;
    void Awake() override;

private:
    float Clamp(float value) const;
    void SetFromPointer(const UiPointer& pointer);
    void UpdateVisuals();
    float _value = 0;
};

}  // namespace Engine
