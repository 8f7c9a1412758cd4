#pragma once
// Scenes: registered builder functions with a build index (0: start-up, 1: game, ...).
// Loading a scene replaces every root object that is not marked to survive scene loads.

#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace Engine {

// An asynchronous scene load. `progress` goes 0..0.9 while loading, 1 when done.
class AsyncOperation {
public:
    float Progress() const { return _progress; }
    bool IsDone() const { return _done; }
    // When false the load stops at 0.9 until set to true.
    bool allowSceneActivation = true;

private:
    friend class SceneManager;
    float _progress = 0;
    bool _done = false;
    int _sceneIndex = -1;
    int _framesLeft = 0;
};

class SceneManager {
public:
    using Builder = std::function<void()>;

    static void Register(int buildIndex, std::string name, Builder builder);
    static bool Has(int buildIndex);
    static int IndexOf(std::string_view name);  // -1 when unknown
    static std::string NameOf(int buildIndex);
    // The active scene's build index, -1 before any scene.
    static int ActiveSceneIndex();
    static std::string ActiveSceneName();

    // Loads at the end of the current frame (after destruction); an unknown index logs an error.
    static void LoadScene(int buildIndex);
    // Loads immediately (outside a frame: start-up and tests).
    static void LoadSceneNow(int buildIndex);
    // Loads over several frames; the scene is built when progress reaches the end.
    static std::shared_ptr<AsyncOperation> LoadSceneAsync(int buildIndex);

    // Called by the world at the end of each frame.
    static void ProcessPending();
    static void Clear();
};

}  // namespace Engine
