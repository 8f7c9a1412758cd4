/*
 * Builds, rewraps and walks scene objects by changing transform parents and then setting local
 * positions explicitly. The child walks go through GetAllChildren, which returns a separate list
 * of direct children. Null arguments are accepted and end a call early.
 */
#include "utility/scene_object_utils.h"

#include "engine/component.h"
#include "engine/log.h"
#include "engine/rigidbody2d.h"
#include "engine/templates.h"

#include <charconv>

namespace Utility {

Engine::GameObject* SceneObjectUtils::CreateSceneObject(std::string_view templateName, Engine::GameObject* parent)
{
    Engine::GameObject* copy = Engine::Templates::Instantiate(templateName);
    if (!copy || !parent) return copy;
    // Read before SetParent, because the same numbers are written back as the local position under
    // the new parent.
    Engine::Vector2 world = copy->GetTransform().Position();
    copy->GetTransform().SetParent(&parent->GetTransform(), false);
    copy->GetTransform().SetLocalPosition(world);
    return copy;
}

Engine::GameObject* SceneObjectUtils::DecapsulateSceneObject(Engine::GameObject* obj)
{
    if (!obj || obj->Children().empty()) return nullptr;
    Engine::GameObject* child = obj->Children().front().get();
    Engine::Vector2 at = obj->GetTransform().LocalPosition();
    Engine::GameObject* parent = obj->ParentObject();
    child->GetTransform().SetParent(parent ? &parent->GetTransform() : nullptr, false);
    child->GetTransform().SetLocalPosition(at);
    // Destroyed last, once its position and parent have been read and the child has moved out from
    // under it.
    Engine::GameObject::Destroy(obj);
    return child;
}

Engine::GameObject* SceneObjectUtils::IncapsulateSceneObject(
    Engine::GameObject* obj, Engine::Vector2 deltaPos, Engine::Vector2 deltaContPos)
{
    if (!obj) return nullptr;
    Engine::GameObject* container = Engine::GameObject::Create(obj->Name() + "_container", obj->ParentObject());
    container->GetTransform().SetLocalPosition(obj->GetTransform().LocalPosition() + deltaPos);
    obj->GetTransform().SetParent(&container->GetTransform(), false);
    // Cancels the container's offset: obj at (5, 2) with deltaPos (1, 0) puts the container at (6,
    // 2) and obj at (-1, 0) inside it. The Translate below then shifts both.
    obj->GetTransform().SetLocalPosition(-deltaPos);
    container->GetTransform().Translate(deltaContPos);
    return container;
}

void SceneObjectUtils::DoWithAllChilds(Engine::GameObject* parent, const std::function<void(Engine::GameObject*)>& process)
{
    if (!parent) return;
    process(parent);
    // The list is taken after `process` has run on the parent, so children added by that call are
    // visited too.
    for (Engine::GameObject* child : GetAllChildren(parent)) DoWithAllChilds(child, process);
}

std::vector<Engine::GameObject*> SceneObjectUtils::GetAllChildren(const Engine::GameObject* root)
{
    std::vector<Engine::GameObject*> children;
    if (!root) return children;
    // A destroyed child can still be in the list, so it is filtered out here for every caller.
    for (const auto& child : root->Children())
        if (!child->IsDestroyed()) children.push_back(child.get());
    return children;
}

Engine::GameObject* SceneObjectUtils::SafeGetSceneObject(const Engine::Component* component)
{
    if (!component) return nullptr;
    if (component->IsDestroyed()) {
        Engine::Log::Warning("[SceneObjectUtils] The scene object is null: its component was destroyed");
        return nullptr;
    }
    return &component->GetGameObject();
}

void SceneObjectUtils::SafeSetActive(Engine::GameObject* object, bool enabled)
{
    if (object && !object->IsDestroyed()) object->SetActive(enabled);
}

void SceneObjectUtils::ResetForces(Engine::Rigidbody2D* body)
{
    if (!body) return;
    body->SetVelocity({0, 0});
    body->SetAngularVelocity(0);
}

// `underscore` must be an index inside `name`. "item_12" with 4 gives 12, and "item_7b" gives 7
// because parsing stops at the first non-digit. A number too large for long long leaves n at 0.
long long SceneObjectUtils::NumberAfter(const std::string& name, std::size_t underscore)
{
    long long n = 0;
    const char* begin = name.data() + underscore + 1;
    std::from_chars(begin, name.data() + name.size(), n);  // no number sorts as 0
    return n;
}

}  // namespace Utility
