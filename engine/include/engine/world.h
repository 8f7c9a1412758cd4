#pragma once
// The world: every live scene object, the routine scheduler, the delayed-call queue, the engine
// facilities' frame hooks, and the frame itself.
//
// One frame, in this order (the game's timings rely on it):
//   1. Input          hooks of phase Input (events already pumped by the runtime)
//   2. Physics        hooks of phase Physics: fixed 0.02 s steps, contacts delivered after each step
//   3. Start          Start() of components that have not started
//   4. Update         Update() of ticking components
//   5. Routines       routines whose wait is over resume (game time, real time, next frame, custom)
//   6. Invokes        delayed calls by name that are due
//   7. Tweens         hooks of phase Tweens
//   8. LateUpdate     LateUpdate() of ticking components
//   9. Render         hooks of phase Render
//  10. EndOfFrame     routines waiting for the end of the frame, then hooks of phase EndOfFrame
//  11. Destruction    objects and components marked by Destroy are freed, children first
// Scene loads requested during the frame happen after step 11.
//
// An exception escaping a component callback is logged with the object's name; the frame goes on.

#include "engine/component.h"
#include "engine/game_object.h"
#include "engine/routine.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace Engine {

enum class FramePhase { Input, Physics, Tweens, Render, EndOfFrame };

struct FrameHookId {
    std::uint64_t id = 0;
};

class World {
public:
    World();
    ~World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    // The world the static helpers (GameObject::Create, Time, ...) act on: the latest created
    // that is still alive.
    static World& Current();
    static bool HasCurrent();

    // Runs one frame of `frameDelta` unscaled seconds (the clock source has already advanced).
    void RunFrame(double frameDelta);
    int FrameCount() const;

    // Paced runs sleep between frames. Something that falls due before the next frame (a
    // routine's wait running out, a tween ending, a routine a finished one lets go on) asks for
    // a frame at that moment instead: seconds of real time from the start of this frame, 0 for
    // at once. NextFrameDue() answers the soonest asked since the last frame began.
    void WakeIn(double seconds);
    double NextFrameDue() const;

    // Engine facilities plug into the frame here. Hooks of one phase run in order of `order`,
    // then of registration.
    FrameHookId AddHook(FramePhase phase, std::function<void()> hook, int order = 0);
    void RemoveHook(FrameHookId id);

    // Roots of the hierarchy, in creation order.
    const std::vector<std::unique_ptr<GameObject>>& Roots() const;
    GameObject* Find(std::string_view name) const;
    template <class T> T* FindObjectOfType(bool includeInactive = false) const
    {
        for (const auto& root : Roots())
            if (T* t = root->GetComponentInChildren<T>(includeInactive)) return t;
        return nullptr;
    }
    template <class T> std::vector<T*> FindObjectsOfType(bool includeInactive = false) const
    {
        std::vector<T*> all;
        for (const auto& root : Roots())
            for (T* t : root->GetComponentsInChildren<T>(includeInactive)) all.push_back(t);
        return all;
    }

    // Template and scene builds hold back Awake until the whole tree exists.
    void BeginBuild();
    void EndBuild();
    bool IsBuilding() const;

    // Destroys every root not marked to survive scene loads, now (used by scene loading).
    void DestroyNonSurvivingRoots();
    // Destroys everything now (end of a run or of a test).
    void Clear();

    // Application focus: calls OnApplicationPause on every component.
    void SetApplicationPaused(bool paused);
    bool ApplicationPaused() const;

    // A digest of the world's state (names, activity, transforms) for determinism checks.
    std::uint64_t StateHash() const;
    std::size_t ObjectCount() const;
    std::size_t RoutineCount() const;

    struct Impl;
    Impl& GetImpl() { return *_impl; }

private:
    std::unique_ptr<Impl> _impl;
};

// Instantiates a template or a scene fragment with Awake held back until `build` returns.
template <class F> auto BuildTree(F&& build)
{
    World& world = World::Current();
    world.BeginBuild();
    struct End {
        World& w;
        ~End() { w.EndBuild(); }
    } end{world};
    return build();
}

}  // namespace Engine
