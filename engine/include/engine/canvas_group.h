#pragma once
// A transparency group: multiplies the opacity of everything below its node, and decides whether
// the controls below can be used (`interactable`) and whether the pictures below can be hit by
// a pointer at all (`blocksRaycasts`). Groups nest: every group above a node counts, up to and
// including one with `ignoreParentGroups`.

#include "engine/color_target.h"
#include "engine/component.h"

namespace Engine {

class CanvasGroup final : public Component, public IColorTarget {
public:
    float alpha = 1;
    bool interactable = true;
    bool blocksRaycasts = true;
    bool ignoreParentGroups = false;

    // White with the group's opacity, so Tweens::Fade works on a group.
    Color GetColor() const override { return Color(1, 1, 1, alpha); }
    void SetColor(Color color) override { alpha = color.a; }

    // The effective values for a node: every enabled group on it and its ancestors.
    static float AlphaOf(const GameObject& object);
    static bool InteractableOf(const GameObject& object);
    static bool BlocksRaycastsOf(const GameObject& object);
};

}  // namespace Engine
