#pragma once
// The world's private state, shared by the engine core's own files (world, objects, components,
// routines). Nothing outside engine/src/core includes this.

#include "engine/component.h"
#include "engine/game_object.h"
#include "engine/log.h"
#include "engine/routine.h"
#include "engine/run_errors.h"
#include "engine/type_name.h"
#include "engine/world.h"

#include <algorithm>
#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace Engine {

void ReparentObject(GameObject& object, GameObject* newParent);
int SiblingIndexOf(const GameObject& object);
void MoveSibling(GameObject& object, int index);

struct RoutineEntry {
    std::uint64_t id = 0;
    Routine::Handle handle;
    WeakRef<Component> owner;
    std::uint64_t parent = 0;  // the routine waiting on this one, if nested
    int suspendedFrame = -1;   // frame of the last suspension: resume only in a later frame
    bool running = false;
    bool stopped = false;  // stop requested; freed at the next safe point
    bool done = false;
};

struct InvokeEntry {
    WeakRef<Component> owner;
    std::string name;
    double due = 0;
    float repeat = -1;  // < 0: once
    bool cancelled = false;
};

// A hook's function lives apart from the list, so a phase runs each in place (its own state
// lasts from frame to frame) while hooks are added and removed around it.
struct HookRun {
    std::function<void()> run;
    bool removed = false;
};

struct Hook {
    std::uint64_t id;
    FramePhase phase;
    int order;
    std::shared_ptr<HookRun> run;
};

struct World::Impl {
    World* self = nullptr;
    std::vector<std::unique_ptr<GameObject>> roots;
    std::vector<WeakRef<Component>> startQueue;
    // Raw pointers: a component takes itself out (Unregister) when it is freed.
    std::vector<Component*> updateList;
    std::vector<Component*> lateUpdateList;
    bool updateHoles = false;
    bool lateUpdateHoles = false;
    std::vector<WeakRef<Component>> pendingAwake;  // held back during builds
    std::vector<ObjectId> destroyQueue;
    int buildDepth = 0;
    bool applicationPaused = false;
    int frameCount = 0;

    std::vector<std::unique_ptr<RoutineEntry>> routines;
    std::unordered_map<std::uint64_t, RoutineEntry*> routinesById;
    std::uint64_t nextRoutineId = 1;
    RoutineEntry* runningRoutine = nullptr;
    bool inFrame = false;
    bool iteratingRoutines = false;
    // The soonest moment something asked for a frame, in seconds from this frame's start.
    double wakeIn = std::numeric_limits<double>::infinity();

    std::vector<InvokeEntry> invokes;

    std::vector<Hook> hooks;
    std::uint64_t nextHookId = 1;
    std::vector<std::shared_ptr<HookRun>> hooksToRun;  // RunHooks' list, kept for its memory

    // Lifecycle
    void AwakeAndEnable(Component& c);
    void ActivateTree(GameObject& o);
    void DeactivateTree(GameObject& o);
    void Disable(Component& c);
    void Register(Component& c);
    void Unregister(Component& c);
    void Compact(std::vector<Component*>& list, bool late);
    void MarkDestroyed(GameObject& o);
    void MarkDestroyed(Component& c)
    {
        c._destroyed = true;
        c.UpdateTicks();
    }
    void FreeMarked();
    void FreeObject(GameObject& o);
    void CallDestroy(GameObject& o);

    // Routines
    RoutineHandle StartRoutine(Component* owner, Routine routine, std::uint64_t parent);
    void ResumeEntry(RoutineEntry& e);
    void WakeIn(double seconds) { wakeIn = seconds >= 0 ? std::min(wakeIn, seconds) : 0; }
    void StopRoutine(std::uint64_t id);
    void MarkStopped(std::uint64_t id);
    void SweepIfSafe();
    void StopRoutinesOf(const Component* owner);
    void StopRoutinesInTree(GameObject& o);
    void RunRoutines(bool endOfFrame);
    void Sweep();

    void RunInvokes();
    void RunHooks(FramePhase phase);

    // Calls `f` and logs any exception with the object's name.
    template <class F> void Guard(Component& c, const char* what, F&& f);
};

World::Impl& CurrentWorld();

template <class F> void World::Impl::Guard(Component& c, const char* what, F&& f)
{
    try {
        f();
    } catch (const std::exception& e) {
        RunErrors::Report("[World] Exception in {} ({}.{}): {}", c.GetGameObject().Name(), TypeNameOf(c), what, e.what());
    } catch (...) {
        RunErrors::Report("[World] Exception in {} ({}.{})", c.GetGameObject().Name(), TypeNameOf(c), what);
    }
}

}  // namespace Engine
