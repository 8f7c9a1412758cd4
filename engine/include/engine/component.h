#pragma once
// A component: behaviour attached to a GameObject, which owns it.
//
// Lifecycle, as the frame loop calls it:
//   Awake      when added to an active object; inside a template or scene build, after the whole
//              tree is built; for an inactive object, at its first activation.
//   OnEnable   after Awake, and whenever the component becomes active and enabled again.
//   Start      once, before the component's first Update (in the frame's start phase).
//   Update / LateUpdate   every frame, only for components that override them.
//   OnDisable  when the component or its object stops being active and enabled.
//   OnDestroy  when the object or component is freed at the end of the frame it was destroyed in.
//   OnApplicationPause(bool)  when the application goes to the background (true) and returns.
//   Physics callbacks are delivered after the physics step, never inside it.
//
// Routines (coroutines) and delayed calls started by a component belong to it: they stop when
// it is destroyed or its object is deactivated.

#include "engine/object.h"
#include "engine/routine.h"

#include <functional>
#include <map>
#include <string>
#include <string_view>

namespace Engine {

class GameObject;
class Transform;
class Collider2D;
struct Collision2D;

class Component : public Object {
public:
    Component();
    ~Component() override;

    GameObject& GetGameObject() const { return *_gameObject; }
    Transform& GetTransform() const;
    const std::string& Name() const;

    bool Enabled() const { return _enabled; }
    void SetEnabled(bool enabled);
    bool IsActiveAndEnabled() const;

    template <class T> T* GetComponent() const;

    // Routines. Start runs the routine at once up to its first wait.
    RoutineHandle StartCoroutine(Routine routine);
    void StopCoroutine(RoutineHandle handle);
    void StopAllCoroutines();

    // Delayed calls by name: operations the component lets be invoked later on game time.
    void RegisterInvokable(std::string name, std::function<void()> operation);
    void Invoke(std::string_view name, float delaySeconds);
    void InvokeRepeating(std::string_view name, float delaySeconds, float repeatSeconds);
    void CancelInvoke();
    void CancelInvoke(std::string_view name);
    bool IsInvoking(std::string_view name) const;
    bool IsInvoking() const;

    virtual void Awake() { }
    virtual void OnEnable() { }
    virtual void Start() { }
    virtual void Update();
    virtual void LateUpdate();
    virtual void OnDisable() { }
    virtual void OnDestroy() { }
    virtual void OnApplicationPause(bool /*paused*/) { }
    virtual void OnApplicationFocus(bool /*focused*/) { }

    virtual void OnTriggerEnter2D(Collider2D& /*other*/) { }
    virtual void OnTriggerStay2D(Collider2D& /*other*/) { }
    virtual void OnTriggerExit2D(Collider2D& /*other*/) { }
    virtual void OnCollisionEnter2D(const Collision2D& /*collision*/) { }
    virtual void OnCollisionExit2D(const Collision2D& /*collision*/) { }

private:
    friend class GameObject;
    friend class World;
    void UpdateTicks() { _ticks = !_destroyed && _started && _enabled && _objectActive; }
    GameObject* _gameObject = nullptr;
    bool _enabled = true;
    bool _awoken = false;
    bool _started = false;
    bool _onEnableCalled = false;  // OnEnable ran and OnDisable has not yet
    bool _ticksUpdate = true;      // cleared by the base Update: nobody overrides it
    bool _ticksLateUpdate = true;
    bool _inUpdateList = false;
    bool _objectActive = true;  // copy of the object's activeInHierarchy, so ticking touches only this
    // Started, enabled, on an active object and not destroyed: what a tick checks, in one flag
    // (kept by UpdateTicks wherever one of them changes).
    bool _ticks = false;
    int _updateSlot = -1;  // index in the world's tick lists, -1 when not there
    int _lateUpdateSlot = -1;
    std::map<std::string, std::function<void()>, std::less<>> _invokables;
};

}  // namespace Engine

#include "engine/game_object.h"

template <class T> T* Engine::Component::GetComponent() const { return _gameObject->GetComponent<T>(); }
