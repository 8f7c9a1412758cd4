#pragma once
// Everything the executable registers with the engine before the first scene: scenes, object
// templates, the application's start-up entries and the harness's helpers.

namespace Engine {
class Runtime;
}

// Registers the game with the runtime and returns the build index of the first scene to load.
int RegisterGame(Engine::Runtime& runtime);
