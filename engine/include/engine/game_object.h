#pragma once
// A scene object: a name, an active flag, a Transform and the components it owns. A parent owns
// its children. Objects are created with GameObject::Create (or from a template) and removed
// with Destroy, which only marks: the object is freed at the end of the frame, children first.

#include "engine/object.h"
#include "engine/transform.h"

#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace Engine {

class Component;
void ReparentObject(GameObject& object, GameObject* newParent);
void MoveSibling(GameObject& object, int index);

class GameObject final : public Object {
public:
    // Creates an active object under `parent` (or at the root of the world).
    static GameObject* Create(std::string name, GameObject* parent = nullptr);
    // Marks an object (with its children and components) or a component for destruction at
    // the end of the frame. Safe to call twice, or on nullptr.
    static void Destroy(Object* target);
    // The first active object with this name, searched over the whole world in hierarchy order.
    static GameObject* Find(std::string_view name);

    ~GameObject() override;

    const std::string& Name() const { return _name; }
    void SetName(std::string name) { _name = std::move(name); }
    Transform& GetTransform() { return _transform; }
    const Transform& GetTransform() const { return _transform; }

    bool ActiveSelf() const { return _activeSelf; }
    bool ActiveInHierarchy() const { return _activeInHierarchy; }
    // Activation runs Awake (first time) and OnEnable of every component below that becomes
    // active; deactivation runs OnDisable and stops their routines.
    void SetActive(bool active);

    int GetLayer() const { return _layer; }
    void SetLayer(int layer) { _layer = layer; }
    const std::string& Tag() const { return _tag; }
    void SetTag(std::string tag) { _tag = std::move(tag); }
    bool CompareTag(std::string_view tag) const { return _tag == tag; }

    // Keeps the object (a root) alive when a scene is loaded.
    void DontDestroyOnLoad();
    bool SurvivesSceneLoad() const { return _survivesSceneLoad; }
    int hideFlags = 0;

    template <class T, class... Args> T* AddComponent(Args&&... args)
    {
        static_assert(std::is_base_of_v<Component, T>, "AddComponent needs a Component type");
        auto component = std::make_unique<T>(std::forward<Args>(args)...);
        T* raw = component.get();
        Attach(std::move(component));
        return raw;
    }

    template <class T> T* GetComponent() const
    {
        for (const auto& c : _components)
            if (auto* t = dynamic_cast<T*>(c.get()); t && !IsGone(c.get())) return t;
        return nullptr;
    }
    template <class T> std::vector<T*> GetComponents() const
    {
        std::vector<T*> found;
        for (const auto& c : _components)
            if (auto* t = dynamic_cast<T*>(c.get()); t && !IsGone(c.get())) found.push_back(t);
        return found;
    }
    // Searches this object, then its children depth first.
    template <class T> T* GetComponentInChildren(bool includeInactive = false) const
    {
        if (!includeInactive && !ActiveInHierarchy()) return nullptr;
        if (T* t = GetComponent<T>()) return t;
        for (const auto& child : _children)
            if (T* t = child->GetComponentInChildren<T>(includeInactive)) return t;
        return nullptr;
    }
    template <class T> std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const
    {
        std::vector<T*> found;
        CollectInChildren<T>(found, includeInactive);
        return found;
    }
    template <class T> T* GetComponentInParent() const
    {
        for (const GameObject* o = this; o; o = o->ParentObject())
            if (T* t = o->GetComponent<T>()) return t;
        return nullptr;
    }

    const std::vector<std::unique_ptr<Component>>& Components() const { return _components; }
    const std::vector<std::unique_ptr<GameObject>>& Children() const { return _children; }
    GameObject* ParentObject() const { return _parent; }

private:
    friend class World;
    friend class Transform;
    friend void ReparentObject(GameObject& object, GameObject* newParent);
    friend void MoveSibling(GameObject& object, int index);
    // Recomputes the cached hierarchy activity of this object and everything below it.
    void RefreshActiveInHierarchy();
    explicit GameObject(std::string name);
    void Attach(std::unique_ptr<Component> component);
    static bool IsGone(const Component* c);
    template <class T> void CollectInChildren(std::vector<T*>& found, bool includeInactive) const
    {
        if (!includeInactive && !ActiveInHierarchy()) return;
        for (T* t : GetComponents<T>()) found.push_back(t);
        for (const auto& child : _children) child->CollectInChildren<T>(found, includeInactive);
    }

    std::string _name;
    Transform _transform;
    bool _activeSelf = true;
    bool _activeInHierarchy = true;  // kept up to date by SetActive and reparenting
    bool _survivesSceneLoad = false;
    int _layer = 0;
    std::string _tag;
    GameObject* _parent = nullptr;
    std::vector<std::unique_ptr<Component>> _components;
    std::vector<std::unique_ptr<GameObject>> _children;
};

}  // namespace Engine
