#pragma once
// Helpers on scene objects: building from templates under a parent, wrapping an object in a
// container and unwrapping it again, walking and sorting children, safe activation, and
// stopping a body.
//
// Objects cannot be copied field by field in C++ (there is no reflection), so copies come from
// the object's template by name.

#include "engine/game_object.h"
#include "engine/math.h"

#include <algorithm>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace Engine {
class Component;
class Rigidbody2D;
}  // namespace Engine

namespace Utility {

class SceneObjectUtils {
public:
    // Builds the template `templateName`; with a parent, the copy is moved under it keeping its
    // world position as its local position (as a freshly built root has it). Null when unknown.
    static Engine::GameObject* CreateSceneObject(std::string_view templateName, Engine::GameObject* parent = nullptr);
    // Moves the first child of `obj` to obj's parent at obj's local position, destroys `obj`,
    // and returns the child (null when `obj` has no child).
    static Engine::GameObject* DecapsulateSceneObject(Engine::GameObject* obj);
    // Puts `obj` into a new empty container at obj's local position + deltaPos (obj at
    // −deltaPos inside it), then shifts the container by deltaContPos. Returns the container.
    static Engine::GameObject* IncapsulateSceneObject(
        Engine::GameObject* obj, Engine::Vector2 deltaPos, Engine::Vector2 deltaContPos);
    // `process` on `parent`, then depth first in child order on every descendant.
    static void DoWithAllChilds(Engine::GameObject* parent, const std::function<void(Engine::GameObject*)>& process);
    static std::vector<Engine::GameObject*> GetAllChildren(const Engine::GameObject* root);

    // Direct children carrying a T, top to bottom by world y, then left to right by world x.
    template <class T> static std::vector<Engine::GameObject*> GetChildsOfType(const Engine::GameObject* parent)
    {
        std::vector<Engine::GameObject*> found;
        for (Engine::GameObject* child : GetAllChildren(parent))
            if (child->GetComponent<T>()) found.push_back(child);
        std::stable_sort(found.begin(), found.end(), [](Engine::GameObject* a, Engine::GameObject* b) {
            Engine::Vector2 pa = a->GetTransform().Position(), pb = b->GetTransform().Position();
            return pa.y != pb.y ? pa.y > pb.y : pa.x < pb.x;
        });
        return found;
    }

    // Direct children carrying a T whose name has a "_", by the number after the last "_".
    template <class T> static std::vector<Engine::GameObject*> GetChildsOfTypeById(const Engine::GameObject* parent)
    {
        std::vector<std::pair<long long, Engine::GameObject*>> found;
        for (Engine::GameObject* child : GetAllChildren(parent)) {
            if (!child->GetComponent<T>()) continue;
            auto at = child->Name().rfind('_');
            if (at == std::string::npos) continue;
            found.emplace_back(NumberAfter(child->Name(), at), child);
        }
        std::stable_sort(found.begin(), found.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
        std::vector<Engine::GameObject*> sorted;
        for (auto& [_, child] : found) sorted.push_back(child);
        return sorted;
    }

    // The component's object, or null (with one log line) when the component is gone.
    static Engine::GameObject* SafeGetSceneObject(const Engine::Component* component);
    static void SafeSetActive(Engine::GameObject* object, bool enabled);
    // Stops the body: no linear and no angular velocity.
    static void ResetForces(Engine::Rigidbody2D* body);

private:
    static long long NumberAfter(const std::string& name, std::size_t underscore);
};

}  // namespace Utility
