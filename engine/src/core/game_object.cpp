/*
 * Builds the object tree, in which the world owns the roots and a parent owns its children, and
 * carries the active state down it. An object is active in the hierarchy only while it and its
 * parents are; the result is cached in the object and copied to its components. Destroy only marks
 * and queues its target, and waking and disabling are left to the world.
 */
#include "engine/game_object.h"

#include "engine/component.h"
#include "engine/world.h"
#include "world_internal.h"

namespace Engine {

GameObject::GameObject(std::string name)
    : _name(std::move(name))
    , _transform(*this)
{
}

GameObject::~GameObject()
{
    // Children and components go first, while this object still exists for them.
    _children.clear();
    _components.clear();
}

GameObject* GameObject::Create(std::string name, GameObject* parent)
{
    World::Impl& w = CurrentWorld();
    std::unique_ptr<GameObject> owned(new GameObject(std::move(name)));
    GameObject* raw = owned.get();
    raw->_parent = parent;
    raw->_activeInHierarchy = !parent || parent->_activeInHierarchy;
    if (parent)
        parent->_children.push_back(std::move(owned));
    else
        w.roots.push_back(std::move(owned));
    return raw;
}

void GameObject::Destroy(Object* target)
{
    if (!target || target->IsDestroyed()) return;
    World::Impl& w = CurrentWorld();
    if (auto* o = dynamic_cast<GameObject*>(target))
        w.MarkDestroyed(*o);
    else
        w.MarkDestroyed(*static_cast<Component*>(target));
    w.destroyQueue.push_back(target->Id());
}

GameObject* GameObject::Find(std::string_view name) { return World::Current().Find(name); }

void GameObject::RefreshActiveInHierarchy()
{
    _activeInHierarchy = _activeSelf && (!_parent || _parent->_activeInHierarchy);
    for (auto& c : _components) {
        c->_objectActive = _activeInHierarchy;
        c->UpdateTicks();
    }
    // Children come after this object's own flag is set, since they compute theirs from it.
    for (auto& child : _children) child->RefreshActiveInHierarchy();
}

void GameObject::SetActive(bool active)
{
    if (_activeSelf == active || IsDestroyed()) return;
    World::Impl& w = CurrentWorld();
    bool parentActive = !_parent || _parent->ActiveInHierarchy();
    _activeSelf = active;
    RefreshActiveInHierarchy();
    // Under an inactive parent the object was inactive before and stays so, which leaves nothing
    // to wake or disable.
    if (!parentActive) return;
    if (active)
        w.ActivateTree(*this);
    else
        w.DeactivateTree(*this);
}

void GameObject::DontDestroyOnLoad()
{
    GameObject* root = this;
    while (root->_parent) root = root->_parent;
    // The flag goes to the root because the root owns everything below it.
    root->_survivesSceneLoad = true;
}

void GameObject::Attach(std::unique_ptr<Component> component)
{
    World::Impl& w = CurrentWorld();
    Component& c = *component;
    c._gameObject = this;
    c._objectActive = _activeInHierarchy;
    c.UpdateTicks();
    // A component added to a destroyed object is marked as well; the object still owns it, but it
    // is neither queued nor woken here.
    if (IsDestroyed()) w.MarkDestroyed(c);
    _components.push_back(std::move(component));
    if (c.IsDestroyed()) return;
    if (w.buildDepth > 0) {
        // Queued even when the object is inactive, unlike the direct path below, which tests that
        // first.
        w.pendingAwake.push_back(&c);
        return;
    }
    if (ActiveInHierarchy()) w.AwakeAndEnable(c);
}

bool GameObject::IsGone(const Component* c) { return c->IsDestroyed(); }

}  // namespace Engine
