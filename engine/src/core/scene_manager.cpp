/*
 * Keeps a table of scene builders by build index and turns load requests into calls of those
 * builders. LoadScene and LoadSceneAsync only note a request; ProcessPending, which
 * World::RunFrame calls near the end of a frame, carries it out, while LoadSceneNow builds on the
 * spot. These paths meet in Build, which clears the non-surviving roots before it runs the
 * builder. The table, the active index and the waiting requests live in one static state, so they
 * are shared by every world in the process.
 */
#include "engine/scene_manager.h"

#include "engine/log.h"
#include "engine/run_errors.h"
#include "engine/world.h"

#include <map>
#include <vector>

namespace Engine {
namespace {

struct SceneEntry {
    std::string name;
    SceneManager::Builder builder;
};

struct SceneState {
    // Ordered by build index, so IndexOf returns the lowest index when two scenes share a name.
    std::map<int, SceneEntry> scenes;
    int active = -1;
    int pendingLoad = -1;
    std::vector<std::shared_ptr<AsyncOperation>> async;
};

SceneState& State()
{
    static SceneState state;
    return state;
}

// Frames an asynchronous load spends before its scene is built: enough for a progress bar
// to move, short enough not to be felt.
constexpr int ASYNC_FRAMES = 4;

void Build(int index)
{
    SceneState& s = State();
    auto it = s.scenes.find(index);
    World& world = World::Current();
    // The old roots go first, while the active index is still the old one, so their OnDestroy
    // callbacks see the scene they belong to.
    world.DestroyNonSurvivingRoots();
    s.active = index;
    BuildTree([&] {
        // A builder that throws is reported and the load ends there: whatever it had built stays,
        // and the index remains the active one.
        try {
            it->second.builder();
        } catch (const std::exception& e) {
            RunErrors::Report("[SceneManager] Exception while building scene {}: {}", index, e.what());
        }
        return 0;
    });
}

}  // namespace

void SceneManager::Register(int buildIndex, std::string name, Builder builder)
{
    State().scenes[buildIndex] = {std::move(name), std::move(builder)};
}

bool SceneManager::Has(int buildIndex) { return State().scenes.contains(buildIndex); }

int SceneManager::IndexOf(std::string_view name)
{
    for (auto& [index, entry] : State().scenes)
        if (entry.name == name) return index;
    return -1;
}

std::string SceneManager::NameOf(int buildIndex)
{
    auto it = State().scenes.find(buildIndex);
    return it == State().scenes.end() ? std::string() : it->second.name;
}

int SceneManager::ActiveSceneIndex() { return State().active; }
std::string SceneManager::ActiveSceneName() { return NameOf(State().active); }

void SceneManager::LoadScene(int buildIndex)
{
    if (!Has(buildIndex)) {
        Log::Error("[SceneManager] No scene with build index {}", buildIndex);
        return;
    }
    // One slot only: a second call before ProcessPending replaces the first, so the last request
    // wins.
    State().pendingLoad = buildIndex;
}

void SceneManager::LoadSceneNow(int buildIndex)
{
    if (!Has(buildIndex)) {
        Log::Error("[SceneManager] No scene with build index {}", buildIndex);
        return;
    }
    Build(buildIndex);
}

std::shared_ptr<AsyncOperation> SceneManager::LoadSceneAsync(int buildIndex)
{
    auto op = std::make_shared<AsyncOperation>();
    if (!Has(buildIndex)) {
        Log::Error("[SceneManager] No scene with build index {}", buildIndex);
        // An unknown index gives back an operation that is already done, so a caller waiting on it
        // does not wait forever.
        op->_done = true;
        op->_progress = 1;
        return op;
    }
    op->_sceneIndex = buildIndex;
    op->_framesLeft = ASYNC_FRAMES;
    State().async.push_back(op);
    return op;
}

void SceneManager::ProcessPending()
{
    SceneState& s = State();
    if (s.pendingLoad >= 0) {
        int index = s.pendingLoad;
        // Emptied before the build, so a LoadScene made by the builder itself is kept for the next
        // call instead of being wiped.
        s.pendingLoad = -1;
        Build(index);
    }
    // Walks a copy, because a build may start further asynchronous loads and finished ones are
    // erased from the original below.
    auto ops = s.async;
    for (auto& op : ops) {
        if (op->_framesLeft > 0) {
            --op->_framesLeft;
            // With 4 frames the first pass leaves 3 and gives 0.225, the fourth leaves 0 and gives
            // 0.9; the build comes on the fifth pass at the earliest.
            op->_progress = 0.9f * static_cast<float>(ASYNC_FRAMES - op->_framesLeft) / ASYNC_FRAMES;
            continue;
        }
        // Progress rests at 0.9 for as long as activation is withheld; the check is repeated on
        // each pass.
        if (!op->allowSceneActivation) continue;
        Build(op->_sceneIndex);
        op->_progress = 1;
        op->_done = true;
        std::erase(s.async, op);
    }
}

void SceneManager::Clear()
{
    SceneState& s = State();
    s.scenes.clear();
    s.active = -1;
    s.pendingLoad = -1;
    s.async.clear();
}

}  // namespace Engine
