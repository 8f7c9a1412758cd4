/*
 * Owns the tree of game objects and drives their components through creation, frames and
 * destruction. Components become awake and enabled through ActivateTree or, during a build,
 * through EndBuild; Register then puts them in the start queue and tick lists that RunFrame works
 * through in a fixed order. Destruction has two steps: objects are marked at once and their memory
 * is released by FreeMarked, normally at the end of the frame. Because callbacks can change the
 * tree at almost any point, the code relies on weak references, swapped queues and index loops
 * instead of long-lived iterators.
 */
#include "engine/world.h"
#include "engine/check.h"

#include "engine/log.h"
#include "engine/scene_manager.h"
#include "engine/time.h"
#include "engine/type_name.h"
#include "world_internal.h"

#include <algorithm>
#include <bit>
#include <cassert>
#include <cstring>

namespace Engine {
namespace {

std::vector<World*>& Worlds()
{
    // Works as a stack: the world created last is the current one, and destroying it makes the
    // previous one current again.
    static std::vector<World*> worlds;
    return worlds;
}

}  // namespace

World::Impl& CurrentWorld() { return World::Current().GetImpl(); }

World::World()
    : _impl(std::make_unique<Impl>())
{
    _impl->self = this;
    Worlds().push_back(this);
}

World::~World()
{
    // Runs while this world is still listed, so OnDestroy callbacks can still call
    // World::Current().
    Clear();
    std::erase(Worlds(), this);
}

World& World::Current()
{
    ENGINE_CHECK_OR_THROW(!Worlds().empty(), "no engine world exists: create an Engine::World or Engine::Runtime first");
    return *Worlds().back();
}

bool World::HasCurrent() { return !Worlds().empty(); }

int World::FrameCount() const { return _impl->frameCount; }

void World::WakeIn(double seconds) { _impl->WakeIn(seconds); }

double World::NextFrameDue() const { return _impl->wakeIn; }

const std::vector<std::unique_ptr<GameObject>>& World::Roots() const { return _impl->roots; }

GameObject* World::Find(std::string_view name) const
{
    std::vector<GameObject*> stack;
    // Pushed in reverse so that they are popped in sibling order; the search is depth first and
    // returns the first match in hierarchy order.
    for (auto it = _impl->roots.rbegin(); it != _impl->roots.rend(); ++it) stack.push_back(it->get());
    while (!stack.empty()) {
        GameObject* o = stack.back();
        stack.pop_back();
        // Skips the whole subtree, since the children of an inactive object are not active either.
        if (o->IsDestroyed() || !o->ActiveSelf()) continue;
        if (o->Name() == name) return o;
        for (auto it = o->Children().rbegin(); it != o->Children().rend(); ++it) stack.push_back(it->get());
    }
    return nullptr;
}

// --- lifecycle -------------------------------------------------------------------------------

void World::Impl::Register(Component& c)
{
    // A component that is enabled again after its Start ran is not queued a second time.
    if (!c._started) startQueue.push_back(&c);
    // Joins the tick lists once; disabling leaves it in place, and the tick loop passes over it by
    // its _ticks flag.
    if (!c._inUpdateList) {
        c._inUpdateList = true;
        if (c._ticksUpdate) {
            c._updateSlot = static_cast<int>(updateList.size());
            updateList.push_back(&c);
        }
        if (c._ticksLateUpdate) {
            c._lateUpdateSlot = static_cast<int>(lateUpdateList.size());
            lateUpdateList.push_back(&c);
        }
    }
}

void World::Impl::Unregister(Component& c)
{
    // Leaves a hole instead of erasing, because a tick may be walking the list and the other
    // components' stored slots must stay valid. Compact closes the holes later.
    if (c._updateSlot >= 0) updateList[static_cast<std::size_t>(c._updateSlot)] = nullptr, updateHoles = true;
    if (c._lateUpdateSlot >= 0)
        lateUpdateList[static_cast<std::size_t>(c._lateUpdateSlot)] = nullptr, lateUpdateHoles = true;
    c._updateSlot = c._lateUpdateSlot = -1;
}

void World::Impl::Compact(std::vector<Component*>& list, bool late)
{
    std::erase(list, nullptr);
    // Each component stores its own index, so the indices are renumbered after the erase: in [a,
    // null, b], b moves from slot 2 to slot 1.
    for (std::size_t i = 0; i < list.size(); ++i)
        (late ? list[i]->_lateUpdateSlot : list[i]->_updateSlot) = static_cast<int>(i);
}

void World::Impl::AwakeAndEnable(Component& c)
{
    if (c.IsDestroyed()) return;
    if (!c._awoken) {
        // Set before the call, so an Awake that re-enters activation does not run a second time.
        c._awoken = true;
        Guard(c, "Awake", [&] { c.Awake(); });
        // Awake may have deactivated the object or disabled the component.
        if (c.IsDestroyed() || !c.GetGameObject().ActiveInHierarchy()) return;
    }
    if (c._enabled && !c._onEnableCalled) {
        // Marks that an OnDisable is owed; Disable checks this flag, which keeps the two calls
        // paired.
        c._onEnableCalled = true;
        Guard(c, "OnEnable", [&] { c.OnEnable(); });
        Register(c);
    }
}

void World::Impl::ActivateTree(GameObject& o)
{
    if (o.IsDestroyed() || !o.ActiveInHierarchy()) return;
    // Index loops: callbacks may add components or children.
    for (std::size_t i = 0; i < o._components.size(); ++i) {
        Component& c = *o._components[i];
        // While a tree is being built, Awake waits for EndBuild, so callbacks do not run on a
        // half-built tree. A component that is already awake is enabled straight away.
        if (buildDepth > 0 && !c._awoken) {
            pendingAwake.push_back(&c);
            continue;
        }
        AwakeAndEnable(c);
        // A callback may have switched the object off; the remaining components and the children
        // then wait for the next activation.
        if (!o.ActiveInHierarchy()) return;
    }
    for (std::size_t i = 0; i < o._children.size(); ++i) ActivateTree(*o._children[i]);
}

void World::Impl::Disable(Component& c)
{
    // No OnDisable without an earlier OnEnable, and none twice, since the flag is cleared before
    // the callback.
    if (!c._onEnableCalled) return;
    c._onEnableCalled = false;
    Guard(c, "OnDisable", [&] { c.OnDisable(); });
}

void World::Impl::DeactivateTree(GameObject& o)
{
    for (std::size_t i = 0; i < o._components.size(); ++i) Disable(*o._components[i]);
    StopRoutinesInTree(o);
    // Children switched off by their own flag were not active under this object, so they have
    // nothing to disable.
    for (std::size_t i = 0; i < o._children.size(); ++i)
        if (o._children[i]->ActiveSelf()) DeactivateTree(*o._children[i]);
}

void World::Impl::MarkDestroyed(GameObject& o)
{
    // Flags the whole subtree ahead of any callback, so code that runs meanwhile sees every part
    // of it as destroyed. The memory stays until the objects are freed.
    o._destroyed = true;
    for (auto& c : o._components) {
        c->_destroyed = true;
        c->UpdateTicks();
    }
    for (auto& child : o._children) MarkDestroyed(*child);
}

void World::Impl::CallDestroy(GameObject& o)
{
    for (std::size_t i = 0; i < o._children.size(); ++i) CallDestroy(*o._children[i]);
    for (std::size_t i = 0; i < o._components.size(); ++i) {
        Component& c = *o._components[i];
        // A component that never awoke gets no OnDestroy.
        if (c._awoken) Guard(c, "OnDestroy", [&] { c.OnDestroy(); });
    }
}

void World::Impl::FreeObject(GameObject& o)
{
    // OnDisable for what was enabled, then OnDestroy children first, then release the memory.
    if (o.ActiveInHierarchy()) DeactivateTree(o);
    // Covers objects that were inactive, for which DeactivateTree did not run.
    StopRoutinesInTree(o);
    CallDestroy(o);
    auto& siblings = o._parent ? o._parent->_children : roots;
    // Searched for only now, because the callbacks above may have changed the sibling list.
    auto it = std::find_if(siblings.begin(), siblings.end(), [&](const auto& p) { return p.get() == &o; });
    if (it != siblings.end()) {
        // Taken out of the list before it is deleted, so destructors do not meet a list that still
        // holds the dying object.
        std::unique_ptr<GameObject> owned = std::move(*it);
        siblings.erase(it);
        owned.reset();
    }
}

void World::Impl::FreeMarked()
{
    // Destruction may destroy more (OnDestroy calling Destroy): loop until nothing is queued.
    while (!destroyQueue.empty()) {
        std::vector<ObjectId> queue;
        // Callbacks append to the emptied member queue while this batch is walked; the outer loop
        // then picks those up.
        queue.swap(destroyQueue);
        for (ObjectId id : queue) {
            Object* target = Object::Resolve(id);
            // The queue holds ids, not pointers: one queued twice, or freed along with its parent,
            // no longer resolves and is skipped.
            if (!target) continue;
            if (auto* o = dynamic_cast<GameObject*>(target)) {
                FreeObject(*o);
            } else if (auto* c = dynamic_cast<Component*>(target)) {
                // Same order as for whole objects: OnDisable, stop routines, OnDestroy, then
                // release.
                Disable(*c);
                StopRoutinesOf(c);
                if (c->_awoken) Guard(*c, "OnDestroy", [&] { c->OnDestroy(); });
                auto& list = c->_gameObject->_components;
                auto it = std::find_if(list.begin(), list.end(), [&](const auto& p) { return p.get() == c; });
                if (it != list.end()) {
                    std::unique_ptr<Component> owned = std::move(*it);
                    list.erase(it);
                }
            }
        }
    }
    Sweep();
}

// --- frame -----------------------------------------------------------------------------------

FrameHookId World::AddHook(FramePhase phase, std::function<void()> hook, int order)
{
    std::uint64_t id = _impl->nextHookId++;
    auto& hooks = _impl->hooks;
    Hook h{id, phase, order, std::make_shared<HookRun>(HookRun{std::move(hook)})};
    // Sorted by phase, then order. upper_bound places a new hook after those with equal keys, so
    // ties run in the order they were added.
    auto at = std::upper_bound(hooks.begin(), hooks.end(), h,
        [](const Hook& a, const Hook& b) { return a.phase != b.phase ? a.phase < b.phase : a.order < b.order; });
    hooks.insert(at, std::move(h));
    return {id};
}

void World::RemoveHook(FrameHookId id)
{
    std::erase_if(_impl->hooks, [&](const Hook& h) {
        if (h.id != id.id) return false;
        h.run->removed = true;  // a phase under way skips it
        return true;
    });
}

void World::Impl::RunHooks(FramePhase phase)
{
    // The phase's hooks as it starts: one added meanwhile runs from the next frame, one removed
    // meanwhile runs no more. Each runs in place (the list holds it while it runs, even when it
    // removes itself). A hook may run a frame of its own, so the list is taken, not shared.
    std::vector<std::shared_ptr<HookRun>> toRun;
    // Borrows the buffer kept between calls to reuse its storage; a nested frame finds the member
    // empty and works with its own.
    toRun.swap(hooksToRun);
    toRun.clear();
    for (const Hook& h : hooks)
        if (h.phase == phase) toRun.push_back(h.run);
    for (const auto& hook : toRun) {
        if (hook->removed) continue;
        // Caught per hook, so one that throws a std::exception does not keep the rest of the phase
        // from running.
        try {
            hook->run();
        } catch (const std::exception& e) {
            RunErrors::Report("[World] Exception in a frame hook: {}", e.what());
        }
    }
    toRun.clear();
    hooksToRun.swap(toRun);
}

void World::RunFrame(double frameDelta)
{
    Impl& w = *_impl;
    // Advanced before the first hook, so every phase of the frame sees the same delta and frame
    // count.
    Time::BeginFrame(frameDelta);
    w.inFrame = true;
    // Forgets earlier wake requests: unless a new one arrives, NextFrameDue reports infinity.
    w.wakeIn = std::numeric_limits<double>::infinity();

    w.RunHooks(FramePhase::Input);
    w.RunHooks(FramePhase::Physics);

    // Start: components added during Start start in the same phase.
    while (!w.startQueue.empty()) {
        std::vector<WeakRef<Component>> queue;
        queue.swap(w.startQueue);
        for (auto& ref : queue) {
            Component* c = ref.Get();
            // One that is disabled now is dropped from the queue; since it has not started,
            // Register queues it again when it is next enabled.
            if (!c || c->IsDestroyed() || c->_started || !c->IsActiveAndEnabled()) continue;
            // Set before the call, so a component queued twice, by being disabled and enabled
            // again before its first frame, starts once.
            c->_started = true;
            c->UpdateTicks();
            w.Guard(*c, "Start", [&] { c->Start(); });
        }
    }

    auto tick = [&](std::vector<Component*>& list, bool late) {
        std::size_t n = list.size();  // components added during the loop tick next frame
        for (std::size_t i = 0; i < n; ++i) {
            // Components live apart in memory: the one a few places on is fetched meanwhile.
            if (i + 4 < n)
                if (const Component* next = list[i + 4]) __builtin_prefetch(next);
            Component* c = list[i];
            if (!c || !c->_ticks) continue;
            if (late) {
                w.Guard(*c, "LateUpdate", [&] { c->LateUpdate(); });
                // The callback may have turned ticking off, or already given up the slot through
                // Unregister; comparing with c avoids clearing a slot that is no longer its own.
                if (!c->_ticksLateUpdate && list[i] == c)
                    list[i] = nullptr, c->_lateUpdateSlot = -1, w.lateUpdateHoles = true;
            } else {
                try {
                    c->Update();  // the hot path: no wrapper call per component
                } catch (...) {
                    // Rethrows the current exception inside Guard, so a failing Update gets the
                    // same handling as the other callbacks without costing the normal path a
                    // wrapper.
                    w.Guard(*c, "Update", [] { throw; });
                }
                if (!c->_ticksUpdate && list[i] == c) list[i] = nullptr, c->_updateSlot = -1, w.updateHoles = true;
            }
        }
        // Holes are closed after the loop only; doing it inside would shift entries under the
        // index and skip some.
        bool& holes = late ? w.lateUpdateHoles : w.updateHoles;
        if (holes) {
            w.Compact(list, late);
            holes = false;
        }
    };

    tick(w.updateList, false);
    w.RunRoutines(false);
    w.RunInvokes();
    w.RunHooks(FramePhase::Tweens);
    // After updates, routines, invokes and tweens, so LateUpdate sees what they moved, and before
    // the render hooks.
    tick(w.lateUpdateList, true);
    w.RunHooks(FramePhase::Render);
    w.RunRoutines(true);
    w.RunHooks(FramePhase::EndOfFrame);
    // Released after this frame's callbacks, so objects destroyed during the frame stay in memory
    // until here, and before a pending scene is built.
    w.FreeMarked();
    SceneManager::ProcessPending();
    w.inFrame = false;
    ++w.frameCount;
}

void World::BeginBuild() { ++_impl->buildDepth; }

void World::EndBuild()
{
    Impl& w = *_impl;
    ENGINE_CHECK(w.buildDepth > 0, "EndBuild without BeginBuild");
    // Builds may nest; only the outermost end wakes the components.
    if (--w.buildDepth > 0) return;
    std::vector<WeakRef<Component>> pending;
    // Taken out first, because an Awake may run a build of its own, which then fills a fresh
    // queue.
    pending.swap(w.pendingAwake);
    for (auto& ref : pending) {
        Component* c = ref.Get();
        // An earlier callback in this loop may have destroyed the component.
        if (!c || c->IsDestroyed()) continue;
        if (c->GetGameObject().ActiveInHierarchy()) w.AwakeAndEnable(*c);
        // Inactive: Awake at first activation.
    }
}

bool World::IsBuilding() const { return _impl->buildDepth > 0; }

void World::DestroyNonSurvivingRoots()
{
    Impl& w = *_impl;
    // Collected first, since freeing erases from the roots list.
    std::vector<GameObject*> doomed;
    for (auto& root : w.roots)
        if (!root->SurvivesSceneLoad()) doomed.push_back(root.get());
    for (GameObject* o : doomed) {
        if (!o->IsDestroyed()) w.MarkDestroyed(*o);
        // A root already queued by an earlier Destroy is simply queued twice; the second id finds
        // nothing to free.
        w.destroyQueue.push_back(o->Id());
    }
    // Frees at once rather than at the end of the frame, so a scene builder starts without the old
    // roots.
    w.FreeMarked();
}

void World::Clear()
{
    Impl& w = *_impl;
    // Everything goes: run the callbacks for all roots, then release them at once.
    for (std::size_t i = 0; i < w.roots.size(); ++i) w.MarkDestroyed(*w.roots[i]);
    // Runs by index because callbacks may add roots, and reads the size afresh each time so those
    // are visited as well.
    for (std::size_t i = 0; i < w.roots.size(); ++i) {
        GameObject& o = *w.roots[i];
        if (o.ActiveInHierarchy()) w.DeactivateTree(o);
        w.StopRoutinesInTree(o);
        w.CallDestroy(o);
    }
    w.roots.clear();
    // The ids left here belong to objects just released, so there is nothing to do for them.
    w.destroyQueue.clear();
    w.FreeMarked();
    // Handles are destroyed explicitly before their entries go. Frame hooks and the frame count
    // are not touched by Clear.
    for (auto& e : w.routines)
        if (e->handle) e->handle.destroy();
    w.routines.clear();
    w.routinesById.clear();
    w.invokes.clear();
    w.startQueue.clear();
    w.updateList.clear();
    w.lateUpdateList.clear();
    w.pendingAwake.clear();
}

void World::SetApplicationPaused(bool paused)
{
    Impl& w = *_impl;
    w.applicationPaused = paused;
    // Gathered as weak references before any callback runs, because a callback may destroy
    // components or change the tree.
    std::vector<WeakRef<Component>> all;
    std::vector<GameObject*> stack;
    for (auto& r : w.roots) stack.push_back(r.get());
    while (!stack.empty()) {
        GameObject* o = stack.back();
        stack.pop_back();
        for (auto& c : o->_components) all.push_back(c.get());
        for (auto& child : o->_children) stack.push_back(child.get());
    }
    // Reaches disabled components and inactive objects too, as long as they have awoken.
    for (auto& ref : all)
        if (Component* c = ref.Get(); c && !c->IsDestroyed() && c->_awoken)
            w.Guard(*c, "OnApplicationPause", [&] { c->OnApplicationPause(paused); });
}

bool World::ApplicationPaused() const { return _impl->applicationPaused; }

std::uint64_t World::StateHash() const
{
    std::uint64_t h = 1469598103934665603ull;
    auto mix = [&](const void* data, std::size_t n) {
        auto* p = static_cast<const unsigned char*>(data);
        // Each byte is xored in and then multiplied, so the result depends on the order of the
        // bytes as well as their values.
        for (std::size_t i = 0; i < n; ++i) h = (h ^ p[i]) * 1099511628211ull;
    };
    auto mixFloat = [&](float f) {
        // -0.0 compares equal to 0 but has a different sign bit; without this, equal states could
        // hash differently.
        if (f == 0) f = 0;  // one zero
        auto bits = std::bit_cast<std::uint32_t>(f);
        mix(&bits, sizeof bits);
    };
    std::vector<const GameObject*> stack;
    // Reverse pushes make the walk follow sibling order, so reordering siblings generally changes
    // the hash.
    for (auto it = _impl->roots.rbegin(); it != _impl->roots.rend(); ++it) stack.push_back(it->get());
    while (!stack.empty()) {
        const GameObject* o = stack.back();
        stack.pop_back();
        mix(o->Name().data(), o->Name().size());
        unsigned char active = o->ActiveSelf();
        mix(&active, 1);
        Vector2 p = o->GetTransform().LocalPosition();
        mixFloat(p.x);
        mixFloat(p.y);
        mixFloat(o->GetTransform().LocalRotation());
        Vector2 s = o->GetTransform().LocalScale();
        mixFloat(s.x);
        mixFloat(s.y);
        // Only the number of components counts, not their contents. It is mixed as raw size_t
        // bytes, so the hash depends on the platform's word size and byte order.
        std::size_t n = o->Components().size();
        mix(&n, sizeof n);
        for (auto it = o->Children().rbegin(); it != o->Children().rend(); ++it) stack.push_back(it->get());
    }
    return h;
}

std::size_t World::ObjectCount() const
{
    // Counts inactive objects and those marked destroyed but not yet freed.
    std::size_t n = 0;
    std::vector<const GameObject*> stack;
    for (auto& r : _impl->roots) stack.push_back(r.get());
    while (!stack.empty()) {
        const GameObject* o = stack.back();
        stack.pop_back();
        ++n;
        for (auto& c : o->Children()) stack.push_back(c.get());
    }
    return n;
}

std::size_t World::RoutineCount() const
{
    std::size_t n = 0;
    // Finished and stopped routines may still be in the list, so they are left out of the count.
    for (auto& e : _impl->routines) n += !e->done && !e->stopped;
    return n;
}

// --- hierarchy -------------------------------------------------------------------------------

void ReparentObject(GameObject& object, GameObject* newParent)
{
    World::Impl& w = CurrentWorld();
    // Walks up from the new parent: meeting the object there would mean a cycle, cut off from the
    // roots.
    for (GameObject* p = newParent; p; p = p->ParentObject())
        ENGINE_CHECK(p != &object, "an object cannot become its own descendant");
    // Read before the links change, to be compared with the state under the new parent.
    bool wasActive = object.ActiveInHierarchy();
    auto& from = object._parent ? object._parent->_children : w.roots;
    auto it = std::find_if(from.begin(), from.end(), [&](const auto& p) { return p.get() == &object; });
    ENGINE_CHECK(it != from.end(), "object missing from its parent's children");
    // Ownership moves from one list to the other; the object itself stays at the same address, so
    // pointers to it remain valid.
    std::unique_ptr<GameObject> owned = std::move(*it);
    from.erase(it);
    auto& to = newParent ? newParent->_children : w.roots;
    to.push_back(std::move(owned));
    object._parent = newParent;
    object.RefreshActiveInHierarchy();
    bool nowActive = object.ActiveInHierarchy();
    // Callbacks run only when the effective state changed, and after the links are in place: an
    // active object moved under an inactive parent gets OnDisable and already sees that parent.
    if (wasActive && !nowActive) w.DeactivateTree(object);
    if (!wasActive && nowActive) w.ActivateTree(object);
}

int SiblingIndexOf(const GameObject& object)
{
    World::Impl& w = CurrentWorld();
    const auto& list = object.ParentObject() ? object.ParentObject()->Children() : w.roots;
    for (std::size_t i = 0; i < list.size(); ++i)
        if (list[i].get() == &object) return static_cast<int>(i);
    // Not in its list, for instance a root that belongs to a world other than the current one.
    return -1;
}

void MoveSibling(GameObject& object, int index)
{
    World::Impl& w = CurrentWorld();
    auto& list = object._parent ? object._parent->_children : w.roots;
    auto it = std::find_if(list.begin(), list.end(), [&](const auto& p) { return p.get() == &object; });
    if (it == list.end()) return;
    std::unique_ptr<GameObject> owned = std::move(*it);
    list.erase(it);
    // The index counts positions after the removal and is clamped: in A, B, C, moving A to 1 gives
    // B, A, C; -5 means first and 99 means last.
    std::size_t at = std::min<std::size_t>(static_cast<std::size_t>(std::max(index, 0)), list.size());
    list.insert(list.begin() + static_cast<std::ptrdiff_t>(at), std::move(owned));
}

}  // namespace Engine
