/*
 * Destroys direct children through a separate pointer list, so changes to the child collection
 * cannot disturb the loop that destroys them.
 */
#include "utility/transform_utils.h"

#include "engine/game_object.h"

#include <vector>

namespace Utility {

void TransformUtils::DestroyChildren(Engine::Transform& target)
{
    std::vector<Engine::GameObject*> children;
    for (const auto& child : target.GetGameObject().Children()) children.push_back(child.get());
    for (Engine::GameObject* child : children) Engine::GameObject::Destroy(child);
}

}  // namespace Utility
