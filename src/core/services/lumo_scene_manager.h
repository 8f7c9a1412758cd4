#pragma once
// Which scene is active, for code that must not know the engine's scene manager.

#include "engine/scene_manager.h"

namespace Core::Services {

class LumoSceneManager {
public:
    // The build index of the active scene (-1 before any scene).
    static int GetActiveSceneIndex() { return Engine::SceneManager::ActiveSceneIndex(); }
};

}  // namespace Core::Services
