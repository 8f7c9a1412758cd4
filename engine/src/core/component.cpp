/*
 * Ties a component to the current world: ticking, coroutines and delayed calls by name. Operations
 * are registered in the component's own table; Invoke and InvokeRepeating put entries with a due
 * time in the world's queue, and RunInvokes looks the name up again when the time comes.
 * Cancelling only flags an entry, and the flagged ones are erased at the end of RunInvokes.
 */
#include "engine/component.h"

#include "engine/log.h"
#include "engine/time.h"
#include "world_internal.h"

namespace Engine {

Component::Component() = default;
Component::~Component()
{
    // The world may be gone before its components, and a component without a slot has nothing to
    // unregister.
    if ((_updateSlot >= 0 || _lateUpdateSlot >= 0) && World::HasCurrent()) CurrentWorld().Unregister(*this);
}

Transform& Component::GetTransform() const { return _gameObject->GetTransform(); }
const std::string& Component::Name() const { return _gameObject->Name(); }

bool Component::IsActiveAndEnabled() const { return _enabled && _gameObject && _gameObject->ActiveInHierarchy(); }

void Component::SetEnabled(bool enabled)
{
    if (_enabled == enabled) return;
    _enabled = enabled;
    // Comes before the early returns so that the tick state follows the flag on an inactive object
    // too.
    UpdateTicks();
    if (IsDestroyed() || !_gameObject || !_gameObject->ActiveInHierarchy()) return;
    World::Impl& w = CurrentWorld();
    if (w.buildDepth > 0 && !_awoken) return;  // the build's end wakes it
    if (enabled)
        w.AwakeAndEnable(*this);
    else
        w.Disable(*this);
}

// The flag is also cleared by an override that calls this base version.
void Component::Update() { _ticksUpdate = false; }
void Component::LateUpdate() { _ticksLateUpdate = false; }

RoutineHandle Component::StartCoroutine(Routine routine)
{
    return CurrentWorld().StartRoutine(this, std::move(routine), 0);
}

void Component::StopCoroutine(RoutineHandle handle)
{
    if (handle) CurrentWorld().StopRoutine(handle.id);
}

void Component::StopAllCoroutines() { CurrentWorld().StopRoutinesOf(this); }

void Component::RegisterInvokable(std::string name, std::function<void()> operation)
{
    _invokables[std::move(name)] = std::move(operation);
}

// A repeat of -1 fails the repeat > 0 test in RunInvokes, so the entry runs once.
void Component::Invoke(std::string_view name, float delaySeconds) { InvokeRepeating(name, delaySeconds, -1); }

void Component::InvokeRepeating(std::string_view name, float delaySeconds, float repeatSeconds)
{
    if (!_invokables.contains(name)) {
        Log::Error("[World] Invoke: {} has no operation named \"{}\"", _gameObject ? _gameObject->Name() : "?", name);
        return;
    }
    CurrentWorld().invokes.push_back(
        {this, std::string(name), Time::TimeAsDouble() + delaySeconds, repeatSeconds, false});
}

void Component::CancelInvoke()
{
    // Flagged and not erased, because an operation may cancel while RunInvokes is walking the
    // queue by index.
    for (auto& e : CurrentWorld().invokes)
        if (e.owner.Get() == this) e.cancelled = true;
}

void Component::CancelInvoke(std::string_view name)
{
    for (auto& e : CurrentWorld().invokes)
        if (e.owner.Get() == this && e.name == name) e.cancelled = true;
}

bool Component::IsInvoking(std::string_view name) const
{
    for (auto& e : CurrentWorld().invokes)
        if (!e.cancelled && e.owner.Get() == this && e.name == name) return true;
    return false;
}

bool Component::IsInvoking() const
{
    for (auto& e : CurrentWorld().invokes)
        if (!e.cancelled && e.owner.Get() == this) return true;
    return false;
}

void World::Impl::RunInvokes()
{
    double now = Time::TimeAsDouble();
    // Entries queued by an operation land past n and wait for the next call, even with a delay of
    // 0.
    std::size_t n = invokes.size();
    for (std::size_t i = 0; i < n; ++i) {
        InvokeEntry& e = invokes[i];
        if (e.cancelled || e.due > now) continue;
        Component* c = e.owner.Get();
        if (!c || c->IsDestroyed()) {
            e.cancelled = true;
            continue;
        }
        // Settled before the call, after which e may dangle. The next time counts from the old due
        // time: due 1.0, repeat 0.5 and now 1.7 runs once and leaves 1.5, which is due again on
        // the next call.
        if (e.repeat > 0)
            e.due += e.repeat;
        else
            e.cancelled = true;
        auto it = c->_invokables.find(e.name);
        if (it == c->_invokables.end()) continue;
        auto operation = it->second;  // the call may change the table or the queue
        std::string name = e.name;
        Guard(*c, name.c_str(), operation);
    }
    std::erase_if(invokes, [](const InvokeEntry& e) { return e.cancelled; });
}

}  // namespace Engine
