/*
 * Runs coroutines as routines that a World resumes frame by frame. A co_await turns into a
 * RoutineWait in the promise; RunRoutines checks that wait on later passes and resumes the routine
 * once it is met. An entry is owned by the routines list and found by id through routinesById, and
 * both must change together. Stopping only sets a flag, and Sweep frees the coroutine frame later,
 * when nothing is iterating or standing on it. Waits on the clock also tell the World when they
 * fall due, so that a frame can begin then.
 */
#include "engine/routine.h"
#include "engine/check.h"

#include "engine/log.h"
#include "engine/run_errors.h"
#include "engine/time.h"
#include "engine/type_name.h"
#include "world_internal.h"

#include <cassert>

namespace Engine {

using Awaiter = Routine::promise_type::Awaiter;

namespace {

// When a wait on the clock runs out, in real seconds from the start of this frame; never while
// game time stands still.
double DueIn(const RoutineWait& wait)
{
    if (wait.kind == RoutineWait::Kind::RealTime) return wait.until - Time::RealtimeSinceStartupAsDouble();
    if (wait.kind != RoutineWait::Kind::GameTime || !(Time::TimeScale() > 0))
        return std::numeric_limits<double>::infinity();
    // Game time left is converted to real time: until 12 at game time 10 with a scale of 0.5 is
    // due in 4 real seconds.
    return (wait.until - Time::TimeAsDouble()) / Time::TimeScale();
}

// The frame in which the wait's time runs out begins when it does, not up to a frame later.
RoutineWait AskForDueFrame(RoutineWait wait)
{
    if (World::HasCurrent()) World::Current().WakeIn(DueIn(wait));
    return wait;
}

}  // namespace

Awaiter Routine::promise_type::await_transform(WaitForSeconds w)
{
    // The deadline is absolute: a wait of 2 seconds begun at game time 10 stores 12, and the first
    // pass at or after 12 resumes the routine.
    return {this, AskForDueFrame({RoutineWait::Kind::GameTime, Time::TimeAsDouble() + w.seconds, nullptr, 0})};
}

Awaiter Routine::promise_type::await_transform(WaitForSecondsRealtime w)
{
    return {this,
        AskForDueFrame({RoutineWait::Kind::RealTime, Time::RealtimeSinceStartupAsDouble() + w.seconds, nullptr, 0})};
}

Awaiter Routine::promise_type::await_transform(NextFrame)
{
    return {this, {RoutineWait::Kind::NextFrame, 0, nullptr, 0}};
}

Awaiter Routine::promise_type::await_transform(WaitForEndOfFrame)
{
    return {this, {RoutineWait::Kind::EndOfFrame, 0, nullptr, 0}};
}

Awaiter Routine::promise_type::await_transform(std::shared_ptr<WaitInstruction> w)
{
    return {this, {RoutineWait::Kind::Instruction, 0, std::move(w), 0}};
}

Awaiter Routine::promise_type::await_transform(Routine&& nested)
{
    World::Impl& w = CurrentWorld();
    ENGINE_CHECK_OR_THROW(w.runningRoutine, "a nested routine can only be awaited from a running routine");
    RoutineEntry* parent = w.runningRoutine;
    // The child runs to its first wait inside this call, while the parent is still on the call
    // stack. It takes over the parent's owner, and the parent's id lets MarkStopped take it down
    // too.
    RoutineHandle child = w.StartRoutine(parent->owner.Get(), std::move(nested), parent->id);
    w.runningRoutine = parent;
    auto it = w.routinesById.find(child.id);
    // A child that already ran to its end leaves nothing to wait for, so the parent goes on in the
    // next frame.
    if (it == w.routinesById.end() || it->second->done) return {this, {RoutineWait::Kind::NextFrame, 0, nullptr, 0}};
    return {this, {RoutineWait::Kind::Child, 0, nullptr, child.id}};
}

// Takes over the coroutine frame and runs the routine to its first wait before returning, so the
// handle may name a routine that has already ended. An invalid routine, or an owner that is
// destroyed or inactive, gives an empty handle and runs nothing.
RoutineHandle World::Impl::StartRoutine(Component* owner, Routine routine, std::uint64_t parent)
{
    if (!routine.Valid()) return {};
    if (owner && (owner->IsDestroyed() || !owner->GetGameObject().ActiveInHierarchy())) {
        Log::Warning("[World] Routine not started: {} is inactive", owner->GetGameObject().Name());
        return {};
    }
    auto entry = std::make_unique<RoutineEntry>();
    entry->id = nextRoutineId++;
    entry->handle = routine.Release();
    entry->owner = owner;
    entry->parent = parent;
    // The list holds pointers, so this reference and the one in routinesById stay good when
    // routines started from inside the body make the list grow.
    RoutineEntry& e = *entry;
    routinesById[e.id] = &e;
    routines.push_back(std::move(entry));
    ResumeEntry(e);
    return {e.id};
}

void World::Impl::ResumeEntry(RoutineEntry& e)
{
    // Resumes nest, as when a parent starts a child from its own body, so the outer routine is put
    // back afterwards. The running flag keeps Sweep from destroying a frame that is still
    // executing.
    RoutineEntry* previous = runningRoutine;
    runningRoutine = &e;
    e.running = true;
    e.handle.resume();
    e.running = false;
    runningRoutine = previous;
    auto& promise = e.handle.promise();
    // An exception ends only the routine that threw it. It is rethrown here just to read its
    // message, and a waiting parent sees the child as done and goes on.
    if (promise.error) {
        try {
            std::rethrow_exception(promise.error);
        } catch (const std::exception& ex) {
            Component* c = e.owner.Get();
            RunErrors::Report(
                "[World] Exception in a routine of {}: {}", c ? c->GetGameObject().Name() : "(gone)", ex.what());
        } catch (...) {
            RunErrors::Report("[World] Exception in a routine");
        }
        promise.error = nullptr;
        e.done = true;
    }
    if (e.handle.done()) e.done = true;
    // The routine that waits on this one goes on in the next frame: no need to sleep before it.
    if (e.done && e.parent) WakeIn(0);
    // Suspended between frames, the next frame counts as a later one.
    e.suspendedFrame = inFrame ? frameCount : frameCount - 1;
}

// Only flags the entry and its nested routines, leaving the list as it is, so it can be called in
// the middle of a pass. Unknown, ended or already stopped ids are ignored.
void World::Impl::MarkStopped(std::uint64_t id)
{
    auto it = routinesById.find(id);
    if (it == routinesById.end()) return;
    RoutineEntry& e = *it->second;
    if (e.stopped || e.done) return;
    e.stopped = true;
    // Nested routines go with the routine that waits on them.
    for (std::size_t i = 0; i < routines.size(); ++i)
        if (routines[i]->parent == id) MarkStopped(routines[i]->id);
}

void World::Impl::SweepIfSafe()
{
    // A sweep would shift the indices RunRoutines is stepping through. A stop made during a pass
    // is cleaned up by the sweep at its end.
    if (!runningRoutine && !iteratingRoutines) Sweep();
}

void World::Impl::StopRoutine(std::uint64_t id)
{
    MarkStopped(id);
    SweepIfSafe();
}

void World::Impl::StopRoutinesOf(const Component* owner)
{
    for (std::size_t i = 0; i < routines.size(); ++i)
        if (routines[i]->owner.Get() == owner) MarkStopped(routines[i]->id);
    SweepIfSafe();
}

void World::Impl::StopRoutinesInTree(GameObject& o)
{
    for (auto& c : o._components) StopRoutinesOf(c.get());
    for (auto& child : o._children) StopRoutinesInTree(*child);
}

void World::Impl::Sweep()
{
    // Free routine frames that ended or were stopped, unless one is on the call stack.
    std::erase_if(routines, [&](std::unique_ptr<RoutineEntry>& e) {
        // An owner id without an object means the owner has been destroyed; a routine started
        // without an owner has no id and is kept.
        bool ownerGone = e->owner.Id() && !e->owner.Get();
        if (ownerGone) e->stopped = true;
        if (!(e->done || e->stopped) || e->running) return false;
        if (e->handle) e->handle.destroy();
        // The map holds a plain pointer to the entry, which is deleted once this returns true.
        routinesById.erase(e->id);
        return true;
    });
}

void World::Impl::RunRoutines(bool endOfFrame)
{
    iteratingRoutines = true;
    // Routines started during the pass are appended past n and left for a later one; they have
    // already run to their first wait.
    std::size_t n = routines.size();
    for (std::size_t i = 0; i < n && i < routines.size(); ++i) {
        RoutineEntry& e = *routines[i];
        if (e.done || e.stopped || e.running) continue;
        Component* owner = e.owner.Get();
        // An inactive owner ends its routines for good: they do not carry on when it is activated
        // again.
        if (e.owner.Id() && (!owner || owner->IsDestroyed() || !owner->GetGameObject().ActiveInHierarchy())) {
            MarkStopped(e.id);
            continue;
        }
        const RoutineWait& wait = e.handle.promise().wait;
        // Each call serves one group: end-of-frame waits when endOfFrame is set, the other kinds
        // when it is not.
        if ((wait.kind == RoutineWait::Kind::EndOfFrame) != endOfFrame) continue;
        if (!endOfFrame && e.suspendedFrame >= frameCount) continue;  // at most once per frame
        bool ready = false;
        switch (wait.kind) {
        case RoutineWait::Kind::NextFrame:
        case RoutineWait::Kind::EndOfFrame:
            ready = true;
            break;
        case RoutineWait::Kind::GameTime:
            ready = Time::TimeAsDouble() >= wait.until;
            break;
        case RoutineWait::Kind::RealTime:
            ready = Time::RealtimeSinceStartupAsDouble() >= wait.until;
            break;
        case RoutineWait::Kind::Instruction:
            try {
                ready = !wait.instruction->KeepWaiting();
            } catch (const std::exception& ex) {
                RunErrors::Report("[World] Exception in a wait instruction: {}", ex.what());
                MarkStopped(e.id);
                continue;
            }
            break;
        case RoutineWait::Kind::Child: {
            auto it = routinesById.find(wait.child);
            // A child that was swept, ended or stopped releases its parent alike; otherwise the
            // parent would wait forever.
            ready = it == routinesById.end() || it->second->done;
            if (it != routinesById.end() && it->second->stopped) ready = true;
            break;
        }
        }
        if (ready) ResumeEntry(*routines[i]);
    }
    iteratingRoutines = false;
    // Due times are worked out afresh after each pass, since a changed time scale moves them.
    for (const auto& entry : routines)
        if (!entry->done && !entry->stopped) WakeIn(DueIn(entry->handle.promise().wait));
    Sweep();
}

}  // namespace Engine
