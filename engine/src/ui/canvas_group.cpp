/*
 * Works out the alpha, interactability and raycast blocking that apply to an object by visiting
 * the enabled groups on it and its ancestors, nearest first. The shared walk ends at the top,
 * after a group that ignores its parents, or once the visitor returns false.
 */
#include "engine/canvas_group.h"

#include "engine/game_object.h"

namespace Engine {
namespace {

template <class F> void ForEachGroup(const GameObject& object, F&& visit)
{
    for (const GameObject* o = &object; o; o = o->ParentObject()) {
        auto* group = o->GetComponent<CanvasGroup>();
        if (!group || !group->Enabled()) continue;
        if (!visit(*group)) return;
        if (group->ignoreParentGroups) return;
    }
}

}  // namespace

float CanvasGroup::AlphaOf(const GameObject& object)
{
    float alpha = 1;
    ForEachGroup(object, [&](const CanvasGroup& g) {
        alpha *= g.alpha;
        return true;
    });
    return alpha;
}

// One refusing group is enough: the walk stops there, and a true nearer the object cannot outweigh
// it.
bool CanvasGroup::InteractableOf(const GameObject& object)
{
    bool interactable = true;
    ForEachGroup(object, [&](const CanvasGroup& g) {
        interactable = g.interactable;
        return interactable;
    });
    return interactable;
}

bool CanvasGroup::BlocksRaycastsOf(const GameObject& object)
{
    bool blocks = true;
    ForEachGroup(object, [&](const CanvasGroup& g) {
        blocks = g.blocksRaycasts;
        return blocks;
    });
    return blocks;
}

}  // namespace Engine
